#!/usr/bin/env python3
"""Makes the spoken texts: one clip per key of assets/text/localisation.csv and per language,
and the numbers that texts built at run time are spoken with.

Clips are 8 kHz 8-bit mu-law mono WAV (8 KB a second of speech, a tenth of 44.1 kHz 16-bit),
which the game's mixer plays as it is. espeak-ng speaks the same samples every time and sox runs
repeatable without dither, so two runs give the same bytes.

Usage: tools/make_speech.py [OUTPUT_DIR] [NAME...]
  OUTPUT_DIR  default assets/speech next to this script; clips go to OUTPUT_DIR/LANG/NAME.wav
  NAME        only these clips (a key of the table, or num_N); default every one
"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLE = os.path.join(ROOT, "assets", "text", "localisation.csv")
LANGUAGES = ["en", "fr", "es", "ru", "ko"]
# The numbers a count is spoken with: 0 to 20, the tens, the hundreds and the thousands; the game
# says 1234 as 1000, 200, 30, 4 (and French 75 as 60, 15).
NUMBERS = (list(range(21)) + list(range(30, 100, 10)) + list(range(100, 1000, 100)) +
           list(range(1000, 10000, 1000)))
SPEED = 175  # words a minute, espeak's own pace
RATE = 8000


def read_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    columns = {lang: header.index(lang) for lang in LANGUAGES}
    texts = {}
    for row in rows[1:]:
        if not row or not row[0].strip():
            continue
        key = row[0].strip()
        texts[key] = {lang: (row[i] if i < len(row) else "") for lang, i in columns.items()}
    return texts


def clips(texts):
    """(language, name, text) for every clip, in a fixed order."""
    out = []
    for lang in LANGUAGES:
        for key in sorted(texts):
            text = texts[key][lang].strip() or texts[key]["en"].strip()
            if text:
                out.append((lang, key, text))
        for n in NUMBERS:
            out.append((lang, "num_%d" % n, str(n)))
    return out


def make(clip, out, scratch):
    lang, name, text = clip
    raw = os.path.join(scratch, "%s_%s.wav" % (lang, name))
    # Text as an argument never reads as an option, even when it starts with "-".
    subprocess.run(["espeak-ng", "-v", lang, "-s", str(SPEED), "-w", raw, "--", text], check=True)
    dest = os.path.join(out, lang, name + ".wav")
    # Silence cut at both ends, then a short breath after, so clips in a row do not run together.
    subprocess.run(["sox", "-R", "-D", "-V1", raw, "-r", str(RATE), "-c", "1", "-b", "8", "-e",
                    "u-law", dest, "highpass", "60", "silence", "1", "0.01", "0.3%", "reverse",
                    "silence", "1", "0.01", "0.3%", "reverse", "rate", "-v", str(RATE), "norm",
                    "-2", "pad", "0", "0.12"], check=True)
    os.remove(raw)


def main(argv):
    for tool in ("espeak-ng", "sox"):
        if not shutil.which(tool):
            sys.exit("missing %s: apt-get install -y sox espeak-ng" % tool)
    out = argv[1] if len(argv) > 1 else os.path.join(ROOT, "assets", "speech")
    only = set(argv[2:])
    todo = [c for c in clips(read_table(TABLE)) if not only or c[1] in only]
    if only - {c[1] for c in todo}:
        sys.exit("no such clip: " + ", ".join(sorted(only - {c[1] for c in todo})))
    for lang in LANGUAGES:
        folder = os.path.join(out, lang)
        os.makedirs(folder, exist_ok=True)
        if not only:  # a full run leaves no clip of a key that has gone from the table
            for old in os.listdir(folder):
                if old.endswith(".wav"):
                    os.remove(os.path.join(folder, old))
    with tempfile.TemporaryDirectory() as scratch:
        with ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda c: make(c, out, scratch), todo))
    print("%d spoken clips written to %s" % (len(todo), out))


if __name__ == "__main__":
    main(sys.argv)
