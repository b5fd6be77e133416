#!/usr/bin/env bash
# Each man page renders without a single warning and documents every option
# that its program lists in its own help.
# Usage: manPages.sh PAGE PROGRAM [PAGE PROGRAM]...
set -u
failed=0
while [ $# -ge 2 ]; do
    page=$1 program=$2
    shift 2
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "FAIL $page: man reports:"
        echo "$warnings"
        failed=1
    fi
    # Options are written \-\-name in the page source.
    source_text=$(sed 's/\\-/-/g' "$page")
    for option in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
        grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<< "$source_text" && continue
        echo "FAIL $page: $option is not documented"
        failed=1
    done
done
[ $failed -eq 0 ] && echo "man pages: no warnings, every option documented"
exit $failed
