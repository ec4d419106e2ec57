#!/usr/bin/env python3
"""Runs the SARIF validator (@microsoft/sarif-multitool 5.7.0, installed by
scripts/setup.sh) over SARIF logs at its default level and fails on any error
or warning it reports, printing them. Exits 0 when every log passes, 1 when
one does not, 2 when the validator cannot be run.
    sarif_validate.py LOG...
VS_SARIF_MULTITOOL names the validator's program instead of the one set-up
installs in the build tree.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
INSTALLED = os.path.join(ROOT, "build", "tools", "sarif-multitool-5.7.0", "node_modules",
                         "@microsoft", "sarif-multitool-linux", "Sarif.Multitool")


def describe(message):
    """A result's message: its text, or its id and arguments."""
    if "text" in message:
        return message["text"]
    return "%s (%s)" % (message.get("id", ""), "; ".join(message.get("arguments", [])))


def validate(tool, logs):
    """The errors and warnings reported for the logs; raises RuntimeError
    when the validator fails or has not read every log."""
    with tempfile.TemporaryDirectory() as work:
        report = os.path.join(work, "validation.sarif")
        # The program itself, not npm's launcher: the launcher passes the
        # arguments through a shell. Without ICU, .NET needs invariant mode.
        env = dict(os.environ, DOTNET_SYSTEM_GLOBALIZATION_INVARIANT="1",
                   DOTNET_CLI_TELEMETRY_OPTOUT="1")
        run = subprocess.run([tool, "validate", "--output", report] + logs, env=env,
                             capture_output=True, text=True)
        said = "\n".join((run.stdout + run.stderr).splitlines()[-20:])
        if run.returncode != 0 or not os.path.exists(report):
            raise RuntimeError("the validator failed (exit %d):\n%s" % (run.returncode, said))
        scanned = re.search(r"Done\. (\d+) files? scanned", run.stdout)
        if not scanned or int(scanned.group(1)) != len(logs):
            raise RuntimeError("the validator did not read all %d logs:\n%s" % (len(logs), said))
        with open(report, encoding="utf-8-sig") as f:
            validation = json.load(f)
    problems = []
    for result_run in validation.get("runs", []):
        for invocation in result_run.get("invocations", []):
            if not invocation.get("executionSuccessful", False):
                problems.append("the validator's run was not successful")
            for n in invocation.get("toolExecutionNotifications", []):
                if n.get("level", "warning") in ("error", "warning"):
                    problems.append("validator: " + n.get("message", {}).get("text", ""))
        for r in result_run.get("results", []):
            level = r.get("level", "warning")
            if level not in ("error", "warning"):
                continue
            where = r.get("locations", [{}])[0].get("physicalLocation", {})
            uri = where.get("artifactLocation", {}).get("uri", "?")
            region = where.get("region", {})
            problems.append("%s(%s,%s): %s %s: %s" % (
                uri, region.get("startLine", "?"), region.get("startColumn", "?"), level,
                r.get("ruleId", "?"), describe(r.get("message", {}))))
    return problems


def main():
    logs = [os.path.abspath(p) for p in sys.argv[1:]]
    if not logs:
        sys.exit(__doc__)
    tool = os.environ.get("VS_SARIF_MULTITOOL", INSTALLED)
    if not os.access(tool, os.X_OK):
        print("the SARIF validator is not installed at %s: run scripts/setup.sh" % tool)
        sys.exit(2)
    try:
        problems = validate(tool, logs)
    except RuntimeError as e:
        print(e)
        sys.exit(2)
    for p in problems:
        print(p)
    print("%d log(s) validated, %d error(s) or warning(s)" % (len(logs), len(problems)))
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
