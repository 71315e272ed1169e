#!/bin/sh
# Writes the OVFX documents that the comparison tests make by hand and checks them with the
# format's validator.  validate_fixtures.sh WRITER SCHEMA VALIDATOR
set -eu
writer=$1
schema=$2
validator=$3
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$writer" "$folder"
/usr/bin/python3 "$validator" "$schema" "$folder"/*.ovfx.json
