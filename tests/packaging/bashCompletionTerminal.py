#!/usr/bin/env python3
"""Types at a real interactive bash on a pseudo-terminal and reads back the
completed command line, so that what readline does with the candidates (not
only what the completion function offers) is checked.
Usage: bashCompletionTerminal.py COMPLETION_FILE"""
import os
import pty
import select
import sys
import tempfile
import time

completion = sys.argv[1]
scratch = tempfile.mkdtemp()
stand_in = os.path.join(scratch, "enginectl")
with open(stand_in, "w") as f:
    f.write("#!/bin/sh\n[ \"$1\" = --discover ] || exit 1\n"
            "printf '%s\\n' \"[192.0.2.7] 'Kitchen' - 1.0\" "
            "\"[fe80::1] 'Living Room' - 2.1 beta\" >&2\n")
os.chmod(stand_in, 0o755)
rc = os.path.join(scratch, "rc")
with open(rc, "w") as f:
    f.write("PS1='> '\nPATH=%s:$PATH\nsource %s\n" % (scratch, completion))

# What is typed, then the line bash must show after the tab.
cases = [("enginectl @Ki", "enginectl @Kitchen "),
         ("enginectl @Liv", "enginectl @Living\\ Room "),
         ("enginectl --json @K", "enginectl --json @Kitchen "),
         ("enginectl @a", "enginectl @all "),
         ("enginectl kitchen,@Ki", "enginectl kitchen,@Kitchen "),
         ("enginectl 192.0.2.9:4400,@Liv", "enginectl 192.0.2.9:4400,@Living\\ Room "),
         ("enginectl @Kitchen,@Liv", "enginectl @Kitchen,@Living\\ Room ")]

failed = 0
for typed, expected in cases:
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["HOME"] = scratch
        os.environ["TERM"] = "dumb"
        os.execvp("bash", ["bash", "--noprofile", "--rcfile", rc, "-i"])
    seen = b""
    os.write(fd, typed.encode() + b"\t")
    deadline = time.monotonic() + 10
    while expected.encode() not in seen and time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                seen += os.read(fd, 4096)
            except OSError:
                break
    os.write(fd, b"\x15exit\n")
    os.waitpid(pid, 0)
    if expected.encode() not in seen:
        print("FAIL %r: expected %r on the line, saw %r" % (typed, expected, seen[-200:]))
        failed = 1
sys.exit(failed)
