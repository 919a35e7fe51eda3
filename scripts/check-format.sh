#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it.
# Checks the files changed since BASE (a commit; default: every tracked file).
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-}"
if [ -n "$base" ]; then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
[ ${#files[@]} -eq 0 ] && exit 0
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 16 clang-format --dry-run -Werror
