#!/usr/bin/env bash
# Prints what each failed test of the last ctest run in <build folder> said
# of its failure: the failed checks with their lines, a sanitizer's report,
# or the end of the output of a test that stopped without one.
set -euo pipefail
dir=${1:?usage: tools/suite-failures.sh <build folder>}
failed="$dir/Testing/Temporary/LastTestsFailed.log"
log="$dir/Testing/Temporary/LastTest.log"
[ -s "$failed" ] || { echo "no failed test recorded in $failed"; exit 0; }
cut -d: -f2- "$failed" | while read -r name; do
    echo "---- $name"
    awk -v name="$name" '
        /^[0-9]+\/[0-9]+ Testing: / { inside = ($3 == name); n = 0; found = 0; after = 0; next }
        !inside { next }
        /^<end of output>$/ {
            if (!found) for (i = (n > 20 ? n - 20 : 0); i < n; ++i) print kept[i % 20]
            inside = 0; next
        }
        { kept[n % 20] = $0; ++n }
        /^(FAIL!|QFATAL|XPASS)|ERROR: (Address|Leak)Sanitizer|runtime error:/ { found = 1; after = 6 }
        /Sanitizer/ { after = 40 }
        after > 0 { print; --after }
    ' "$log"
done
