#!/usr/bin/env python3
"""Writes a deterministic key script for kalvo-keys, one token a line, on standard output.

The keys are what a user keys in at length: numbers of one to six digits, ENTER, the four
arithmetic keys and CHS, in DEC mode and in float mode (switched by DEC and FLO between
calculations). Each calculation starts from its own two numbers and chains at most two more
operations, so values stay far from the 64-character display, and no key is refused: a number
starts with a non-zero digit (no division by zero) and the point is keyed only in float mode.
The same seed gives the same file on every machine (Python's Mersenne Twister).
"""

import argparse
import random
import sys


def generate(count, seed):
    rng = random.Random(seed)
    tokens = []
    float_mode = True  # kalvo-keys starts in float mode with two decimals

    def number():
        tokens.append(str(rng.randint(1, 9)))
        for _ in range(rng.randint(0, 5)):
            tokens.append(str(rng.randint(0, 9)))
        if float_mode and rng.random() < 0.25:
            tokens.append(".")
            for _ in range(rng.randint(1, 2)):
                tokens.append(str(rng.randint(0, 9)))

    while len(tokens) < count:
        if rng.random() < 0.05:
            float_mode = not float_mode
            tokens.append("FLO" if float_mode else "DEC")
        number()
        tokens.append("ENTER")
        number()
        tokens.append(rng.choice("+-X/"))
        for _ in range(rng.choice((0, 0, 1, 2))):
            number()
            tokens.append(rng.choice("+-X/"))
        if rng.random() < 0.1:
            tokens.append("CHS")
    return tokens[:count]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=1_000_000, help="number of keys")
    parser.add_argument("--seed", type=int, default=20261212)
    args = parser.parse_args()
    sys.stdout.write("\n".join(generate(args.count, args.seed)))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
