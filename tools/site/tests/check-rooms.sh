#!/bin/sh
# Holds each room of tools/site/ to what it may include: the rooms below it on a page's route,
# text/, linkcode/ and tools/' console (command_line.h, messages.h, output.h) as the table says;
# system headers always. A shared header (no _posix/_windows suffix) holds no platform #ifdef.
#   check-rooms.sh SITE-FOLDER
set -eu
site="$1"
status=0

allowed() {
    case "$1" in
    walk) echo "walk files text" ;;
    files) echo "files text" ;;
    html) echo "html text" ;;
    rewrite) echo "rewrite html linkcode text" ;;
    find) echo "find html text" ;;
    render) echo "render files linkcode text" ;;
    commands) echo "commands walk files html rewrite find render linkcode text console" ;;
    *) echo "" ;;
    esac
}

for folder in "$site"/*/; do
    room=$(basename "$folder")
    may=$(allowed "$room")
    case "$room" in bench | fuzz | gumbo | tests) continue ;; esac
    if [ -z "$may" ]; then
        echo "check-rooms: $room is a room the table does not name"
        status=1
        continue
    fi
    for file in "$folder"*.cpp "$folder"*.h; do
        [ -e "$file" ] || continue
        # Each quoted include as the room it comes from.
        for target in $(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file"); do
            case "$target" in
            site/*/*) from=$(echo "$target" | cut -d/ -f2) ;;
            text/*) from=text ;;
            linkcode/*) from=linkcode ;;
            */*) from="$target" ;;
            *) from=console ;;
            esac
            case " $may " in
            *" $from "*) ;;
            *)
                echo "check-rooms: $file includes $target: $room may include only $may"
                status=1
                ;;
            esac
        done
        case "$file" in
        *_posix.cpp | *_windows.cpp) ;;
        *.h)
            if grep -n '^#if.*_WIN32' "$file"; then
                echo "check-rooms: $file: a shared header chooses a platform"
                status=1
            fi
            ;;
        esac
    done
done
[ "$status" -eq 0 ] && echo "check-rooms: every room includes only what it may"
exit "$status"
