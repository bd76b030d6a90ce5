#!/usr/bin/env bash
# Fails, naming each file and line, when a source file under src/, tests/ or
# bench/ is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    | xargs -0 -r "$clang_format" --dry-run --Werror
