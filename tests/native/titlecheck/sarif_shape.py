#!/usr/bin/env python3
"""Checks that a file holds a SARIF 2.1.0 log of the shape code-scanning front
ends read: the version, runs with a tool driver and its rules table, and
results whose rule, level, message, location and properties are well-formed,
and an invocation that says whether the run finished and, when not, why.
Prints what is wrong and exits 1, or exits 0.
    sarif_shape.py LOG [EXPECTED_RESULT_COUNT]
"""
import json
import sys

LEVELS = {"none", "note", "warning", "error"}


def check(log, expected_results):
    wrong = []

    def need(cond, what):
        if not cond:
            wrong.append(what)
        return cond

    need(log.get("version") == "2.1.0", "version is not 2.1.0")
    need(isinstance(log.get("$schema", ""), str), "$schema is not a string")
    runs = log.get("runs")
    if not need(isinstance(runs, list) and len(runs) == 1, "runs is not a list of one run"):
        return wrong
    run = runs[0]
    driver = run.get("tool", {}).get("driver", {})
    need(isinstance(driver.get("name"), str) and driver["name"], "tool.driver.name missing")
    need(isinstance(driver.get("version"), str), "tool.driver.version missing")
    need(isinstance(driver.get("informationUri"), str) and ":" in driver["informationUri"],
         "tool.driver.informationUri is not an absolute URI")
    need(run.get("columnKind") == "unicodeCodePoints", "columnKind is not unicodeCodePoints")
    bases = run.get("originalUriBaseIds", {})
    rules = driver.get("rules")
    if not need(isinstance(rules, list) and rules, "tool.driver.rules is not a list"):
        return wrong
    ids = []
    for i, rule in enumerate(rules):
        need(isinstance(rule.get("id"), str) and rule["id"], f"rules[{i}].id missing")
        ids.append(rule.get("id"))
        need(isinstance(rule.get("shortDescription", {}).get("text"), str),
             f"rules[{i}].shortDescription.text missing")
        need(rule.get("defaultConfiguration", {}).get("level") in LEVELS,
             f"rules[{i}].defaultConfiguration.level not a SARIF level")
    need(len(set(ids)) == len(ids), "rule ids repeat")
    invocations = run.get("invocations")
    if need(isinstance(invocations, list) and len(invocations) == 1,
            "invocations is not a list of one"):
        invocation = invocations[0]
        done = invocation.get("executionSuccessful")
        need(isinstance(done, bool), "invocations[0].executionSuccessful is not true or false")
        notes = invocation.get("toolExecutionNotifications", [])
        need(isinstance(notes, list) and all(
            n.get("level") in LEVELS and isinstance(n.get("message", {}).get("text"), str)
            and n["message"]["text"] for n in notes),
             "invocations[0].toolExecutionNotifications are not notifications with a text")
        if done is False:
            need(any(n.get("level") == "error" for n in notes),
                 "an unsuccessful invocation gives no error notification for its reason")
    results = run.get("results")
    if not need(isinstance(results, list), "results is not a list"):
        return wrong
    if expected_results is not None:
        need(len(results) == expected_results,
             f"{len(results)} results, expected {expected_results}")
    for i, r in enumerate(results):
        index = r.get("ruleIndex")
        need(r.get("ruleId") in ids, f"results[{i}].ruleId not in the rules table")
        need(isinstance(index, int) and 0 <= index < len(ids) and ids[index] == r.get("ruleId"),
             f"results[{i}].ruleIndex does not name its ruleId")
        need(r.get("level") in LEVELS, f"results[{i}].level not a SARIF level")
        need(isinstance(r.get("message", {}).get("text"), str) and r["message"]["text"],
             f"results[{i}].message.text missing")
        if "properties" in r:
            properties = r["properties"]
            need(isinstance(properties, dict) and properties and all(
                isinstance(v, str) or (isinstance(v, int) and not isinstance(v, bool) and v >= 0)
                or (isinstance(v, list) and all(isinstance(t, str) for t in v))
                for v in properties.values()),
                 f"results[{i}].properties is not an object of numbers, texts and lists of texts")
        locations = r.get("locations")
        if not need(isinstance(locations, list) and len(locations) == 1,
                    f"results[{i}].locations is not a list of one"):
            continue
        physical = locations[0].get("physicalLocation", {})
        uri = physical.get("artifactLocation", {}).get("uri")
        need(isinstance(uri, str) and uri and all(0x21 <= ord(c) < 0x7F for c in uri),
             f"results[{i}] artifactLocation.uri is not a URI: {uri!r}")
        base = physical.get("artifactLocation", {}).get("uriBaseId")
        if isinstance(uri, str) and not uri.startswith("file:"):
            need(base in bases and bases[base].get("uri", "").endswith("/"),
                 f"results[{i}] relative uri without a uriBaseId in originalUriBaseIds")
        region = physical.get("region")
        if need(region is not None, f"results[{i}] has no region"):
            need(isinstance(region.get("startLine"), int) and region["startLine"] >= 1,
                 f"results[{i}].region.startLine not at least 1")
            column = region.get("startColumn", 1)
            need(isinstance(column, int) and column >= 1,
                 f"results[{i}].region.startColumn not at least 1")
    return wrong


def main():
    with open(sys.argv[1], "rb") as f:
        log = json.loads(f.read().decode("utf-8"))
    expected = int(sys.argv[2]) if len(sys.argv) > 2 else None
    wrong = check(log, expected)
    for w in wrong:
        print(w)
    sys.exit(1 if wrong else 0)


if __name__ == "__main__":
    main()
