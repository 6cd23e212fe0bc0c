#!/bin/bash
# The guide to orbelle-cli names every option the tool's helps list, so
# that the guide, the help and the manual page made from it (which
# packaging-manuals holds to the help) tell of the same options.
#
#   clioptions.sh TOOL GUIDE
set -u

tool=$1
guide=$2
. "$(dirname "$0")/../packaging/helpoptions.sh"

failures=0
for command in run analyse sweep map; do
    options=$(help_of "$tool" "$command" | help_options | cut -f1)
    [ -n "$options" ] || { echo "FAIL: $command: no option read from --help"; failures=$((failures + 1)); continue; }
    for option in $options; do
        # As code: `--size`, `--size N`, `--measure mean|pair|class`.
        if ! grep -qE -- "\`$option([\` =]|\$)" "$guide"; then
            echo "FAIL: $command: $option is not in $guide"
            failures=$((failures + 1))
        fi
    done
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "the guide names every option of the four helps"
