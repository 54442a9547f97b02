#include "command_docs.h"

namespace {

// The text as roff shows it verbatim: backslashes and minus signs spelled out, no line taken
// for a request.
std::string Roff(const std::string& text) {
    std::string roff;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == '.' || c == '\''))
            roff += "\\&";
        if (c == '\\')
            roff += "\\e";
        else if (c == '-')
            roff += "\\-";
        else
            roff += c;
        lineStart = c == '\n';
    }
    return roff;
}

// What may follow the command's word: each option as it is typed, "--name=" for a value,
// "--name=CHOICE" for each choice.
std::vector<std::string> Words(const Command& command) {
    std::vector<std::string> words;
    for (const CommandOption& option : command.options) {
        if (!option.choices.empty())
            for (const std::string& choice : option.choices)
                words.push_back(option.name + "=" + choice);
        else
            words.push_back(option.value == OptionValue::None ? option.name : option.name + "=");
    }
    for (const char* common : {"--help", "--version", "--"})
        words.emplace_back(common);
    return words;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words)
        joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

std::string NameOf(const Command& command) {
    return command.word.empty() ? "*" : command.word;
}

// The shell's `case` arms of the options after each command word, the command without a word of
// its own last (it matches any other word), each list between `open` and `close`; `words` gets
// the command words.
std::string Cases(const std::vector<Command>& commands, const char* open, const char* close,
                  std::string& words) {
    std::string cases;
    for (const Command& command : commands) {
        if (!command.word.empty())
            words += (words.empty() ? "" : " ") + command.word;
        const std::string line = "        " + NameOf(command) + ") options=" + open +
                                 Joined(Words(command)) + close + " ;;\n";
        cases = command.word.empty() ? cases + line : line + cases;
    }
    return cases;
}

} // namespace

std::string ManPage(const std::vector<Command>& commands) {
    std::string page = ".TH MIREVOX\\-LINK 1 \"\" \"mirevox-link " + std::string(ShortVersion()) +
                       "\" \"User Commands\"\n"
                       ".SH NAME\n"
                       "mirevox\\-link \\- e\\-mail links that harvesters cannot read\n"
                       ".SH DESCRIPTION\n"
                       "Without a command word, writes the link code of one link; "
                       "the commands rewrite and check work over the pages of whole sites.\n";
    for (const Command& command : commands) {
        page += ".SH \"" + (command.word.empty() ? std::string("LINK CODE") : command.word) +
                "\"\n.nf\n" + Roff(Usage(command)) + ".fi\n";
    }
    page += ".SH SEE ALSO\nThe documentation in the docs folder of the sources.\n";
    return page;
}

std::string BashCompletion(const std::vector<Command>& commands) {
    std::string words;
    const std::string cases = Cases(commands, "'", "'", words);
    return "# bash completion for mirevox-link\n"
           "_mirevox_link() {\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]} options\n"
           "    case ${COMP_WORDS[1]} in\n" +
           cases +
           "    esac\n"
           "    if [[ $cur == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        [[ ${#COMPREPLY[@]} == 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace\n"
           "    elif [[ $COMP_CWORD == 1 ]]; then\n"
           "        COMPREPLY=($(compgen -W '" +
           words +
           "' -- \"$cur\"))\n"
           "    else\n"
           "        COMPREPLY=($(compgen -f -- \"$cur\"))\n"
           "    fi\n"
           "}\n"
           "complete -o filenames -F _mirevox_link mirevox-link\n";
}

std::string ZshCompletion(const std::vector<Command>& commands) {
    std::string words;
    const std::string cases = Cases(commands, "(", ")", words);
    return "#compdef mirevox-link\n"
           "# zsh completion for mirevox-link\n"
           "local -a options\n"
           "case ${words[2]} in\n" +
           cases +
           "esac\n"
           "if [[ $PREFIX == -* ]]; then\n"
           "    compadd -S '' -- ${(M)options:#*=}\n"
           "    compadd -- ${options:#*=}\n"
           "elif (( CURRENT == 2 )); then\n"
           "    compadd -- " +
           words +
           "\n    _files\n"
           "else\n"
           "    _files\n"
           "fi\n";
}
