#!/usr/bin/env python3
"""Runs a program with its standard output on a pseudo-terminal, as when a
person runs it in a terminal window, and writes what it wrote there to our
own standard output, byte for byte: the terminal's output processing is off,
so that a line feed stays a line feed.  The exit status is the program's.

    on_a_terminal.py STDIN_FILE PROGRAM [ARG]...
"""
import os
import pty
import subprocess
import sys
import termios

master, slave = pty.openpty()
attributes = termios.tcgetattr(slave)
attributes[1] &= ~termios.OPOST
termios.tcsetattr(slave, termios.TCSANOW, attributes)
with open(sys.argv[1], "rb") as stdin:
    program = subprocess.Popen(sys.argv[2:], stdin=stdin, stdout=slave, env={**os.environ, "LC_ALL": "C"})
os.close(slave)
written = bytearray()
while True:
    try:
        chunk = os.read(master, 1 << 16)
    except OSError:  # EIO: every end of the terminal on the program's side is closed
        break
    if not chunk:
        break
    written += chunk
status = program.wait()
sys.stdout.buffer.write(written)
sys.exit(status)
