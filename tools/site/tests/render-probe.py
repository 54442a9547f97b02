# What check-render.sh needs to watch a check --render run from outside:
#   listen PORT-FILE LOG-FILE  a listener on a loopback port, TCP and UDP, that writes down
#                              whatever reaches it (the hostile pages try to send what they read
#                              there); its port goes to PORT-FILE once it listens
#   port PID                   the TCP port the process PID listens on, once it does
#   ask PORT PATH...           GET each PATH from 127.0.0.1:PORT; prints "PATH STATUS" a line
#                              (STATUS 0: no answer)
import http.client
import os
import socket
import sys
import threading
import time


def listen(port_file, log_file):
    lock = threading.Lock()

    def note(what):
        with lock, open(log_file, "a", encoding="utf-8") as log:
            log.write(what + "\n")

    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.bind(("127.0.0.1", 0))
    tcp.listen(64)
    port = tcp.getsockname()[1]
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind(("127.0.0.1", port))

    def datagrams():
        while True:
            data, _ = udp.recvfrom(65536)
            note("udp " + repr(data[:200]))

    threading.Thread(target=datagrams, daemon=True).start()
    with open(port_file + ".new", "w", encoding="utf-8") as out:
        out.write(str(port))
    os.rename(port_file + ".new", port_file)
    while True:
        connection, _ = tcp.accept()
        connection.settimeout(1)
        try:
            data = connection.recv(4096)
        except OSError:
            data = b""
        note("tcp " + repr(data[:200]))
        connection.close()


def listening_port(pid):
    inodes = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    with open("/proc/net/tcp", encoding="ascii") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            if fields[3] == "0A" and fields[9] in inodes:
                return int(fields[1].split(":")[1], 16)
    return None


def port(pid):
    for _ in range(300):
        found = listening_port(pid)
        if found:
            print(found)
            return
        time.sleep(0.1)
    sys.exit("no listening port for process " + pid)


def ask(port_number, paths):
    for path in paths:
        try:
            connection = http.client.HTTPConnection("127.0.0.1", int(port_number), timeout=5)
            connection.request("GET", path)
            status = connection.getresponse().status
        except OSError:
            status = 0
        print(path, status)


if sys.argv[1] == "listen":
    listen(sys.argv[2], sys.argv[3])
elif sys.argv[1] == "port":
    port(sys.argv[2])
else:
    ask(sys.argv[2], sys.argv[3:])
