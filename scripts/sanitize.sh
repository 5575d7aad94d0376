#!/usr/bin/env bash
# Sanitizer builds and runs.
#
#   bash scripts/sanitize.sh asan [pytest args]
#       AddressSanitizer + UndefinedBehaviorSanitizer build of every module and
#       native test in build-asan/, then ctest and the whole Python suite (the
#       fuzz tests included) against it. The stock interpreter is not
#       instrumented, so the sanitizer runtime is preloaded into it; Python's
#       own allocations go through it too (PYTHONMALLOC=malloc). Leak detection
#       is off for the interpreter (it never frees its own start-up objects)
#       and on for the native tests.
#
#   bash scripts/sanitize.sh tsan
#       ThreadSanitizer build in build-tsan/ of the native tests (the work
#       pool and the nested pools of the lag products), run through ctest.
#
# Both builds define NDEBUG like a release build: assertions would switch the
# binding library to its detailed error messages, which differ from the
# shipped ones; the address sanitizer catches what Eigen's index checks would.
# Any finding aborts the run with a non-zero exit.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
mode=${1:-}
shift || true

configure_and_build() {  # <build dir> <sanitizers>
    cmake -S . -B "$1" -DQORM_BUILD_TESTS=ON -DQORM_SANITIZE="$2" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
        -DPython_EXECUTABLE="$root/.venv/bin/python" >/dev/null
    cmake --build "$1" -j "${QORM_JOBS:-4}"
}

case "$mode" in
asan)
    bash scripts/setup.sh
    configure_and_build build-asan address,undefined
    # allocator_may_return_null: an impossible allocation is reported to the
    # caller (MemoryError) as in a normal build, not as a sanitizer abort.
    export ASAN_OPTIONS="allocator_may_return_null=1:detect_stack_use_after_return=1:strict_init_order=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=1" ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
    preload="$(g++ -print-file-name=libasan.so):$(g++ -print-file-name=libubsan.so)"
    # pytest puts its configured pythonpath (build/python) ahead of PYTHONPATH,
    # so the instrumented package is named there too, or the plain build's
    # modules would be the ones tested. Output is captured at the Python level
    # only: a sanitizer report goes straight to the terminal, where it stays
    # visible when the report ends the process.
    LD_PRELOAD="$preload" ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" PYTHONMALLOC=malloc \
        PYTHONPATH="$root/build-asan/python" .venv/bin/python -m pytest -p no:cacheprovider --capture=sys \
        -o pythonpath="$root/build-asan/python" "$@"
    ;;
tsan)
    bash scripts/setup.sh
    configure_and_build build-tsan thread
    # allocator_may_return_null: impossible allocations fail as std::bad_alloc.
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:allocator_may_return_null=1" \
        ctest --test-dir build-tsan --output-on-failure -j "$(nproc)"
    ;;
*)
    echo "usage: bash scripts/sanitize.sh asan|tsan [pytest args]" >&2
    exit 2
    ;;
esac
