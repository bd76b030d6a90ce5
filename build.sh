#!/usr/bin/env bash
# ./build.sh run   - install what is missing, build, start the builder
# ./build.sh test  - the same, then run the whole test suite (benchmarks aside)
# ./build.sh bench - build the benchmarks optimised in build-release/ and run
#   them against their targets (--build-only: build them and stop)
# Add --asan to either for a clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/; its test run stops at the first
# fault or leak. The same build holds the libFuzzer harnesses:
# ./build.sh fuzz [seconds] - build them in build-asan/, replay
#   fuzz/regressions/, then run each harness over its corpus for the given
#   time (60 s by default)
# --no-build with test or fuzz runs what the build folder holds, without
# configuring or building it: .ci/run builds once and runs stages side by side.
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

mode=${1:-run}
shift || true
asan=0
build_only=0
no_build=0
fuzz_seconds=60
for arg in "$@"; do
    case "$arg" in
        --asan) asan=1 ;;
        --build-only) [ "$mode" = bench ] || { echo "unknown option: $arg" >&2; exit 2; }
                      build_only=1 ;;
        --no-build) case "$mode" in test|fuzz) no_build=1 ;; *) echo "unknown option: $arg" >&2; exit 2 ;; esac ;;
        *[!0-9]*|'') echo "unknown option: $arg" >&2; exit 2 ;;
        *) [ "$mode" = fuzz ] || { echo "unknown option: $arg" >&2; exit 2; }
           fuzz_seconds=$arg ;;
    esac
done
case "$mode" in run|test|build|bench|fuzz) ;; *) echo "usage: $0 run|test [--asan] | bench [--build-only] | fuzz [seconds]" >&2; exit 2 ;; esac

install_packages() {
    local missing=()
    while read -r pkg; do
        [ -z "$pkg" ] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done < <(grep -Ev '^\s*(#|$)' cmake/debian-packages.txt)
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

install_packages

# Each harness fuzz/fuzz_<name>.cpp: replay fuzz/regressions/<name>/, then
# fuzz from fuzz/corpus/<name>/ (new inputs go to build-asan/corpus/<name>/,
# so the repository's seeds stay as they are), with fuzz/<name>.dict if any.
fuzz_one() {
    local dir=$1 name=$2 failed=0
    local exe="$dir/fuzz/fuzz_$name"
    if [ -d "fuzz/regressions/$name" ] && [ -n "$(ls -A "fuzz/regressions/$name")" ]; then
        echo "== replay fuzz/regressions/$name"
        "$exe" -runs=1 "fuzz/regressions/$name"/* || failed=1
    fi
    mkdir -p "$dir/corpus/$name" "$dir/artifacts/$name"
    local args=(-max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1
                -artifact_prefix="$dir/artifacts/$name/")
    [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
    echo "== fuzz $name for ${fuzz_seconds}s"
    local seeds=(); [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    "$exe" "${args[@]}" "$dir/corpus/$name" "${seeds[@]}" || failed=1
    return $failed
}

# One clang build serves the sanitizer suite and the fuzz harnesses: the
# library and the tests are compiled once for both.
configure_sanitizers() {
    export CCACHE_BASEDIR="$root"
    # The library at -O1, as the sanitizers advise, and shared: every test,
    # benchmark and harness linked its own copy of it, 7 GB of executables.
    CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DBUILDER_ASAN=ON -DBUILDER_FUZZ=ON -DBUILDER_SHARED_CORE=ON \
        "-DBUILDER_WERROR=${BUILDER_WERROR:-OFF}" "-DBUILDER_UNITY=${BUILDER_UNITY:-OFF}"
}

run_fuzz() {
    local dir=build-asan
    if [ $no_build -eq 0 ]; then
        configure_sanitizers
        cmake --build "$dir" --parallel "$(nproc)" --target fuzz_all
    fi
    export QT_QPA_PLATFORM=offscreen
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # One harness per core: each is single-threaded, and one after another
    # they took most of the stage's time.
    mkdir -p "$dir/logs"
    local failed=0 src name names=()
    rm -f "$dir"/logs/*.status
    for src in fuzz/fuzz_*.cpp; do
        name=$(basename "$src" .cpp); names+=("${name#fuzz_}")
    done
    for name in "${names[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
        { st=0; fuzz_one "$dir" "$name" >"$dir/logs/$name.log" 2>&1 || st=$?
          echo $st >"$dir/logs/$name.status"; } &
    done
    wait
    # A harness that failed shows its whole log; the others their replay and
    # their final figures, so that a failure elsewhere in CI stays in sight.
    for name in "${names[@]}"; do
        if [ "$(cat "$dir/logs/$name.status")" = 0 ]; then
            grep -E '^(== |Executed |#[0-9]+[[:space:]]+DONE|Done |stat::)' \
                "$dir/logs/$name.log"
        else
            cat "$dir/logs/$name.log"
            failed=1
        fi
    done
    if [ $failed -ne 0 ]; then
        echo "fuzzing found a failing input: see $dir/artifacts/" >&2
        exit 1
    fi
}

# The targets hold for an optimised build: only the benchmarks and what they
# link are built, without debug information.
run_bench() {
    local dir=build-release
    export CCACHE_BASEDIR="$root"
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        "-DBUILDER_WERROR=${BUILDER_WERROR:-OFF}" "-DBUILDER_UNITY=${BUILDER_UNITY:-OFF}"
    cmake --build "$dir" --parallel "$(nproc)" --target bench_all
    [ $build_only -eq 1 ] && return 0
    cd "$dir"
    # A benchmark measures the machine too: one that misses its ratio runs
    # once more before the run fails. Every figure is printed, met or not.
    ctest --verbose --timeout 300 --label-regex bench --repeat until-pass:2
}

if [ "$mode" = fuzz ]; then
    run_fuzz
    exit 0
fi
if [ "$mode" = bench ]; then
    run_bench
    exit 0
fi

builddir=build
jobs=$(nproc)
if [ $no_build -eq 1 ]; then
    [ $asan -eq 1 ] && builddir=build-asan
elif [ $asan -eq 1 ]; then
    builddir=build-asan
    configure_sanitizers
else
    export CCACHE_BASEDIR="$root"
    # Line tables only: full debug info makes every object and the precompiled
    # header several times larger and the build slower on small machines.
    # BUILDER_WERROR=ON in the environment turns warnings into errors (CI does).
    cmake -S . -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1" \
        "-DBUILDER_WERROR=${BUILDER_WERROR:-OFF}" "-DBUILDER_UNITY=${BUILDER_UNITY:-OFF}"
fi
[ $no_build -eq 1 ] || cmake --build "$builddir" --parallel "$jobs"

case "$mode" in
build) ;;
test)
    cd "$builddir"
    if [ $asan -eq 1 ]; then
        # Stop at the first fault, leaks included. The fast unwinder keeps the
        # run quick; tests/lsan.supp names the Qt frames of Qt's own leaks.
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
        export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
        # Timings under the sanitizers say nothing about the real build.
        ctest --output-on-failure --parallel "$jobs" --timeout 300 --label-exclude bench
    else
        # The benchmarks' targets hold for an optimised build: ./build.sh bench.
        ctest --output-on-failure --parallel "$jobs" --timeout 300 --label-exclude bench
    fi
    ;;
run)
    exe="$builddir/remote-builder"
    if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
        exec "$exe"
    fi
    # No display: show it working under a virtual one and keep a screenshot.
    # The window is looked up by name until it is mapped (a busy machine can
    # take long to show it), then grabbed by id: import never waits for a click.
    shot="$root/$builddir/screenshot.png"
    rm -f "$shot"
    xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
        "$1" & pid=$!
        id=""
        for _ in $(seq 1 240); do
            kill -0 $pid 2>/dev/null || break
            id=$(xwininfo -root -tree 2>/dev/null | awk "/\"Meridyn Remote builder/ {print \$1; exit}")
            if [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then break; fi
            id=""
            sleep 0.5
        done
        status=0
        if [ -n "$id" ]; then
            sleep 2 # let the first frames be drawn
            timeout 60 import -window "$id" "$2" || status=1
        else
            echo "The builder ended, or did not show its window within two minutes." >&2
            status=1
        fi
        kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
        exit $status' _ "$exe" "$shot" || { echo "No screenshot was taken." >&2; exit 1; }
    echo "No display here: ran the builder under Xvfb and saved its window to $shot"
    ;;
esac
