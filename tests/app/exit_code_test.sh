#!/usr/bin/env bash
# Runs the game with the given flags and checks that it exits with the expected code and says why.
# Usage: exit_code_test.sh EXPECTED_CODE EXPECTED_MESSAGE GAME FLAGS...
set -uo pipefail
expected_code="$1"
expected_message="$2"
shift 2
output=$("$@" 2>&1)
code=$?
echo "$output"
[ "$code" -eq "$expected_code" ] || { echo "exit code $code, expected $expected_code"; exit 1; }
grep -qF -- "$expected_message" <<<"$output" || { echo "no message containing: $expected_message"; exit 1; }
echo "exit code $code as expected"
