#!/usr/bin/env python3
"""Checks an installation after a concurrency run and prints what it found.

usage: check_installation.py ADMIN_DIR HOST=PRJ_DIR... [--logs LOG...] [--work-files]

Always: project.dat parses (header, equal line lengths, every line a record or a free slot), names
and numbers are unique, no record name carries a "_" that a reorganisation added, every record has
its directory on its host, and no project directory lacks a record. With --logs: every project that
a log reports created (or moved) and not erased is there on the host the log names last, every one
reported kept is there on some host, and every erased one is gone. With --work-files: no work file
of a conversion or a move (nor a move journal) is left, and
usercnt.cfg agrees with the record length of project.dat.
"""
import os
import re
import sys

FIXED_LENGTH = 106
NUMBER_ENTRY = re.compile(r"^n\d{7}\.prj$", re.IGNORECASE)
WORK_FILE = re.compile(r"^(project\.dat\.new\.\d+|usercnt\.cfg\.tmp\d+|project\.dat\.tmp\d+|prjmove\..*)$")
MOVE_LEFTOVER = re.compile(r"\.prj\.(part|gone)\d+$", re.IGNORECASE)


def parse_administration(path, problems):
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    if not lines or not re.match(rb"^04n\d{7}\r?$", lines[0]):
        problems.append("bad header: %r" % (lines[0] if lines else b""))
        return [], 0
    records, length = [], None
    for number, raw in enumerate(lines[1:], start=2):
        line = raw.rstrip(b"\r")
        if length is None:
            length = len(line)
        if len(line) != length:
            problems.append("line %d: length %d instead of %d" % (number, len(line), length))
            continue
        if line[:1] == b"#":
            continue
        if line[50:52] != b"@n" or not line[52:59].isdigit() or line[84:85] != b"@" or line[101:102] != b"@":
            problems.append("line %d: not a record: %r" % (number, line[:60]))
            continue
        records.append({
            "name": line[:50].decode("cp1252").rstrip(" "),
            "number": int(line[52:59]),
            "by_name": (line[63] - 0x20) & 8 != 0,
            "host": line[85:101].decode("cp1252").rstrip(" ").upper(),
        })
    containers = (length - FIXED_LENGTH) // 8 if length else 0
    return records, containers


def entry_of(record):
    return (record["name"] + ".prj") if record["by_name"] else "n%07d.prj" % record["number"]


def main(argv):
    admin, roots, logs, work_files = argv[0], {}, [], False
    rest = argv[1:]
    while rest:
        word = rest.pop(0)
        if word == "--logs":
            while rest and not rest[0].startswith("--"):
                logs.append(rest.pop(0))
        elif word == "--work-files":
            work_files = True
        else:
            host, directory = word.split("=", 1)
            roots[host.upper()] = directory
    problems = []
    records, containers = parse_administration(os.path.join(admin, "project.dat"), problems)

    names, numbers = {}, {}
    for record in records:
        key = record["name"].lower()
        names[key] = names.get(key, 0) + 1
        if record["number"]:
            numbers[record["number"]] = numbers.get(record["number"], 0) + 1
        if "_" in record["name"]:
            problems.append("renamed with \"_\": %s" % record["name"])
    problems += ["name twice: %s" % n for n, count in names.items() if count > 1]
    problems += ["number twice: %07d" % n for n, count in numbers.items() if count > 1]

    entries = {host: {e.lower(): e for e in os.listdir(d)} for host, d in roots.items() if os.path.isdir(d)}
    claimed = set()
    for record in records:
        listing = entries.get(record["host"])
        if listing is None:
            continue
        entry = entry_of(record).lower()
        if entry in listing and os.path.isdir(os.path.join(roots[record["host"]], listing[entry])):
            claimed.add((record["host"], entry))
        else:
            problems.append("no directory for %s (%s on %s)" % (record["name"], entry_of(record), record["host"]))
    leftovers = []
    for host, listing in entries.items():
        for lower, entry in listing.items():
            if MOVE_LEFTOVER.search(entry):
                leftovers.append("%s on %s" % (entry, host))
            elif lower.endswith(".prj") and (host, lower) not in claimed:
                problems.append("directory without a record: %s on %s" % (entry, host))

    if logs:
        alive, erased, kept = {}, set(), set()
        for log in logs:
            with open(log, encoding="utf-8") as f:
                for line in f:
                    kind, _, rest = line.rstrip("\n").partition(" ")
                    if kind in ("created", "moved"):
                        host, _, name = rest.partition(" ")
                        alive[name.lower()] = host.upper()
                        erased.discard(name.lower())
                    elif kind == "kept":
                        kept.add(rest.lower())
                    elif kind == "erased":
                        alive.pop(rest.lower(), None)
                        erased.add(rest.lower())
        by_name = {r["name"].lower(): r for r in records}
        for name, host in alive.items():
            record = by_name.get(name)
            if record is None:
                problems.append("created and not erased, but missing: %s" % name)
            elif record["host"] != host:
                problems.append("%s is on %s, the last move said %s" % (name, record["host"], host))
        problems += ["kept, but missing: %s" % n for n in kept if n not in by_name]
        problems += ["erased but still there: %s" % n for n in erased if n in by_name]
        print("  %d projects expected alive, %d kept, %d erased" % (len(alive), len(kept), len(erased)))

    if work_files:
        left = [e for e in os.listdir(admin) if WORK_FILE.match(e)] + leftovers
        problems += ["work file left: %s" % e for e in left]
        try:
            with open(os.path.join(admin, "usercnt.cfg")) as f:
                counted = int(f.read().strip() or 1)
        except FileNotFoundError:
            counted = 1
        if records and counted != containers:
            problems.append("usercnt.cfg says %d containers, project.dat has %d" % (counted, containers))
    elif leftovers:
        print("  %d move leftovers (not projects): %s" % (len(leftovers), ", ".join(leftovers[:5])))

    directories = sum(1 for listing in entries.values() for e in listing if e.lower().endswith(".prj"))
    print("  %d records, %d project directories, %d problems" % (len(records), directories, len(problems)))
    for problem in problems[:40]:
        print("    " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
