#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format, always with the same clang-format
# (clang-format-16, from scripts/packages.txt): other versions lay some code out differently.
#
#   bash scripts/format.sh              rewrite every source file in place
#   bash scripts/format.sh --check      change nothing; list the files that need formatting and fail
#   bash scripts/format.sh [--check] FILE...   only these files
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-16
if ! command -v "$formatter" >/dev/null; then
    echo "$formatter is missing: bash scripts/install-deps.sh" >&2
    exit 2
fi

check=0
if [ "${1:-}" = --check ]; then
    check=1
    shift
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
        'fuzz/*.cpp' 'fuzz/*.h')
fi
[ ${#files[@]} -gt 0 ] || exit 0

if [ "$check" = 0 ]; then
    "$formatter" -i --style=file "${files[@]}"
    exit 0
fi

# Batches of files on every core; a file needing formatting is named in the formatter's warnings.
status=0
report=$(printf '%s\0' "${files[@]}" \
    | xargs -0 -n 40 -P "$(nproc)" "$formatter" --style=file --dry-run --Werror 2>&1) || status=$?
if [ "$status" != 0 ]; then
    mapfile -t unformatted < <(grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u)
    if [ ${#unformatted[@]} -eq 0 ]; then
        echo "$report" >&2
        echo "$formatter failed" >&2
        exit 2
    fi
    printf 'needs formatting: %s\n' "${unformatted[@]}" >&2
    echo "run: bash scripts/format.sh" >&2
    exit 1
fi
