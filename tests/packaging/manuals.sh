#!/bin/bash
# The manual pages: each renders without a warning, is ASCII, and is
# installed gzipped with nothing of the build in its header; orbelle-cli(1)
# lists, for the tool and for each subcommand, exactly the options its
# --help lists, and no more.
#
#   manuals.sh TOOL PAGES_DIR
set -u

tool=$1
pages=$2
. "$(dirname "$0")/helpoptions.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

words() {
    tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort -u | tr '\n' ' ' | sed 's/ $//'
}

# name | the sections it must have
pagesTable="
orbelle.1|NAME SYNOPSIS DESCRIPTION FIELDS SEE_ALSO
orbelle-cli.1|NAME SYNOPSIS DESCRIPTION OPTIONS ANALYSE_COMMAND SWEEP_COMMAND MAP_COMMAND EXIT_STATUS FILES EXAMPLES SEE_ALSO
"
while IFS='|' read -r name sections; do
    [ -n "$name" ] || continue
    page=$pages/$name
    [ -s "$page" ] || { fail "$name: missing"; continue; }

    said=$(groff -man -ww -z "$page" 2>&1)
    [ -z "$said" ] || fail "$name: groff warns: $said"
    # groff reads bytes as Latin-1 unless told otherwise: a UTF-8 character
    # must be one of its own escapes.
    if LC_ALL=C grep -n '[^[:print:][:space:]]' "$page" >/dev/null; then
        fail "$name: not ASCII: $(LC_ALL=C grep -n '[^[:print:][:space:]]' "$page" | head -3)"
    fi
    # whatis reads "name \- what it is".
    sed -n '/^\.SH NAME$/{n;p;}' "$page" | grep -qE '^[a-z-]+(\\-[a-z]+)* \\- [a-z]' ||
        fail "$name: NAME is not 'name \\- what it does'"
    for section in $sections; do
        title=${section//_/ }
        grep -qE "^\.SH \"?$title\"?$" "$page" || fail "$name: no section $title"
    done

    # As installed: gzip -9n, so no file name (flag bit 3) and no time.
    if [ -s "$page.gz" ]; then
        gzip -dc "$page.gz" | cmp -s - "$page" || fail "$name.gz: is not $name"
        header=$(od -An -tx1 -N8 "$page.gz" | tr -d ' \n')
        [ "${header:0:6}" = 1f8b08 ] && [ "${header:6:2}" = 00 ] && [ "${header:8:8}" = 00000000 ] ||
            fail "$name.gz: header $header keeps a name or a time"
    else
        fail "$name.gz: missing"
    fi
done <<<"$pagesTable"

# The options a section of orbelle-cli(1) gives as tagged paragraphs, from
# the roff: the line after each .TP, its escapes undone, its words that
# start with a dash.
section_options() {
    awk -v title="$1" '
        /^\.SH / { t = $0; sub(/^\.SH "?/, "", t); sub(/"$/, "", t); on = t == title; next }
        on && /^\.TP/ { getline; print }' "$pages/orbelle-cli.1" |
        sed -e 's/\\f[BIR]//g; s/\\[,\/&]//g; s/\\-/-/g' |
        tr ' ' '\n' | sed -n 's/,$//; /^-/p' | words
}

# The page as a reader sees it, in ASCII.
rendered=$(groff -man -Tascii -P-cbou "$pages/orbelle-cli.1" 2>/dev/null)

# The four helps | where orbelle-cli(1) lists their options
helps="
run|OPTIONS
analyse|ANALYSE COMMAND
sweep|SWEEP COMMAND
map|MAP COMMAND
"
while IFS='|' read -r command title; do
    [ -n "$command" ] || continue
    want=$(help_of "$tool" "$command" | help_options | cut -f1 | words)
    [ -n "$want" ] || { fail "$command: no option read from --help"; continue; }
    got=$(section_options "$title")
    [ "$got" = "$want" ] || fail "$command: the page's $title lists [$got], --help [$want]"
    for option in $want; do
        grep -qE -- "(^|[ ,])$option([ ,]|$)" <<<"$rendered" ||
            fail "$command: $option does not show in the rendered page"
    done
done <<<"$helps"

# The page is the same on every build machine: no core count of its own.
grep -q 'here [0-9]' "$pages/orbelle-cli.1" && fail "orbelle-cli.1: says the build machine's core count"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "manuals: render cleanly; orbelle-cli(1) lists every option of the four helps"
