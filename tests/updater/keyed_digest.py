#!/usr/bin/env python3
"""The module updater's keyed file digest, written straight from its
description, independently of the C++ code: used by the tests as a second
opinion.

    keyed_digest.py KEY MODULUS FORWARD_OFFSET BACKWARD_OFFSET FILE...

prints one line per file: the 32 lower-case hex digits, or an empty line
when the key is empty or the file cannot be read.
"""
import sys


def digest(data: bytes, key: bytes, modulus: int, forward: int, backward: int) -> str:
    if not key:
        return ""
    state = [0] * 16
    length = len(data)
    for i in range(length):
        b = data[i]
        k = key[(b + forward) % len(key)]
        s = state[b % 16]
        v = (b + s + k + length) % modulus
        state[i % 16] = v
        state[b % 16] = (b + v + k + length) % modulus
    for p in range(length, 0, -1):
        b = data[p - 1]
        k = key[(b + backward) % len(key)]
        selected = (b + p % 16) % 16
        v = (b + state[selected] + k + length) % modulus
        state[p % 16] = v
        state[selected] = (b + v + k + length) % modulus
    return "".join("%02x" % value for value in state)


def main() -> int:
    key = sys.argv[1].encode("latin-1")
    modulus, forward, backward = (int(value) for value in sys.argv[2:5])
    for path in sys.argv[5:]:
        try:
            with open(path, "rb") as file:
                data = file.read()
        except OSError:
            print("")
            continue
        print(digest(data, key, modulus, forward, backward))
    return 0


if __name__ == "__main__":
    sys.exit(main())
