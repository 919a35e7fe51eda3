#!/usr/bin/env bash
# Runs each fuzz target of build/fuzz for N minutes (default 2) from its seed corpus and dictionary.
# The seeds are copied into a work folder first, so the tree's corpus only changes by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-2}"
work=build/fuzz-work
mkdir -p "$work"
for exe in build/fuzz/fuzz/*Fuzz; do
    name=$(basename "$exe")
    corpus="$work/$name"
    mkdir -p "$corpus"
    if [ -d "fuzz/corpus/$name" ]; then
        cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
    fi
    dict=()
    if [ -f "fuzz/dict/$name.dict" ]; then
        dict=("-dict=fuzz/dict/$name.dict")
    fi
    echo "== $name for $minutes min"
    "$exe" "$corpus" "${dict[@]}" -max_total_time=$((minutes * 60)) -print_final_stats=1 \
        -artifact_prefix="$work/$name-crash-" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::|==|INFO: (seed|-max_len))' || true
done
