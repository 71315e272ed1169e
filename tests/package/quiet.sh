#!/bin/sh
# Runs a checker and fails when it fails or says anything at all: its warnings and hints count.
out=$("$@" 2>&1)
status=$?
[ -z "$out" ] || printf '%s\n' "$out"
[ "$status" -eq 0 ] && [ -z "$out" ]
