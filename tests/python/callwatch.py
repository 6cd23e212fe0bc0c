"""For a child process that runs one long call of the module: it says
"inside" once the call's own poll for Ctrl-C runs, and may then have
another thread count and send Ctrl-C.

Once the module's function is entered, the only Python code the child's
main thread runs is the signal handlers that the call's poll runs, so a
handler that finds itself in orbelle's frame after the call was entered is
that poll. Nothing here waits a guessed while: each step follows from the
one before it."""

import os
import queue
import signal
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


def environment():
    """The parent's environment, with this module where the child finds it."""
    env = dict(os.environ)
    paths = [path for path in env.get("PYTHONPATH", "").split(os.pathsep) if path]
    env["PYTHONPATH"] = os.pathsep.join(paths + [HERE])
    return env


def watch(calls, count=0):
    """Say "inside" once one of `calls` (the compiled module's functions)
    polls; then, with a count, have a thread count to it, print it and send
    Ctrl-C. To be called just before the call, as it starts watching."""
    entering = threading.Event()
    inside = threading.Event()
    said = threading.Event()

    def entered(frame, event, arg):
        # The module's function is called straight after this returns.
        if event == "c_call" and any(arg is call for call in calls):
            sys.setprofile(None)
            entering.set()

    def polled(signum, frame):
        if (entering.is_set() and not inside.is_set() and frame is not None
                and frame.f_globals.get("__name__") == "orbelle"):
            # Marked before it is said: the parent's Ctrl-C, which follows
            # the line, may interrupt this very handler once it has
            # printed. The counting thread waits until it is said, so that
            # its line comes after.
            inside.set()
            print("inside", flush=True)
            said.set()

    def knock():
        # Until the call's poll hears it; before, the handler lets it pass.
        while not inside.wait(0.01):
            os.kill(os.getpid(), signal.SIGUSR1)

    def counting():
        said.wait()
        n = 0
        while n < count:
            n += 1
        print("counted", n, flush=True)
        os.kill(os.getpid(), signal.SIGINT)

    signal.signal(signal.SIGUSR1, polled)
    threading.Thread(target=knock, daemon=True).start()
    if count:
        threading.Thread(target=counting, daemon=True).start()
    sys.setprofile(entered)


class Child:
    """A child running `script` (with `python -c`), its lines read as they
    come; the parent's side of watch()."""

    def __init__(self, script):
        self.process = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                                        text=True, env=environment())
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def line(self, timeout):
        """Its next line, or None if none comes within `timeout` seconds."""
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
