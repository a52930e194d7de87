#!/usr/bin/env bash
# Builds the contact-sheet tool and runs it under a private Xvfb, writing a PNG
# of every model lit by the deferred renderer (a legend goes to stdout).
#   tools/contact-sheet.sh [output.png] [--cell pixels]
# The build folder is $VANTREL_BUILD (default build/), configured when missing.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VANTREL_BUILD:-$root/build}
output=${1:-contact-sheet.png}
if [ $# -gt 0 ]; then shift; fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "${VANTREL_JOBS:-3}" --target ContactSheet

# A sanitised build reports through the same options as the tests; the engine
# needs a sound device, and a machine without one plays to OpenAL's null output.
# (scripts/test says why the interception of __tls_get_addr is off.)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0}
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

output=$(realpath -m "$output")
xvfb-run -a -s "-screen 0 1024x768x24 +extension GLX -noreset" \
  "$build/tools/contact-sheet/ContactSheet" "$output" "$@"
