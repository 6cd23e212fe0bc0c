#!/bin/sh
# Makes orbelle-cli(1) from the tool's own help: help2man reads the tool's
# --help, and each subcommand's --help becomes a section of its own, put
# before the hand-written sections of orbelle-cli.h2m.
#
#   makeclipage.sh TOOL HELP2MAN INCLUDE PAGE
#
# writes PAGE (roff, ASCII) and PAGE.gz.
set -eu

tool=$1
help2man=$2
include=$3
page=$4
work=$page.parts
mkdir -p "$work"

# Text as roff: backslashes kept, a dash that starts an option, a lone
# dash and the tool's name spelled as a minus sign, a line that would
# read as a request kept as text, and the help's two non-ASCII characters
# as groff's own (an ASCII terminal would lose them).
roff() {
    sed -e 's/\\/\\e/g' \
        -e 's/orbelle-cli/orbelle\\-cli/g' \
        -e 's/\(^\|[ (\x27"/]\)--/\1\\-\\-/g' \
        -e 's/\(^\|[ (\x27"/]\)-/\1\\-/g' \
        -e 's/^\([.\x27]\)/\\\&\1/' \
        -e 's/\xc3\x97/\\(mu/g' \
        -e 's/\xe2\x80\xa6/.\\|.\\|./g'
}

# One subcommand's help as a section: its usage as a synopsis, its
# description, then its options and arguments as tagged paragraphs.
section() {
    awk -v command="$1" '
    # The core count --jobs gives is that of the build machine, not the
    # reader: left out.
    function flush() {
        sub(/, here[ \n][0-9]+\)/, ")", text)
        if (tag != "") { print ".TP"; print tag; print text }
        tag = ""; text = ""
    }
    # "--size <N>" or "-h, --help": names bold, the value as typed.
    function tagOf(names,   n, k, words, out, word) {
        n = split(names, words, " ")
        out = ""
        for (k = 1; k <= n; ++k) {
            word = words[k]
            if (word ~ /^\\-/) {
                sub(/,$/, "", word)
                word = "\\fB" word "\\fR" (words[k] ~ /,$/ ? "," : "")
            }
            out = out (k > 1 ? " " : "") word
        }
        return out
    }
    NR == 1 {
        sub(/^Usage: [^ ]* [^ ]* /, "")
        print "[" toupper(command) " COMMAND]"
        print ".B orbelle\\-cli " command
        gsub(/\[options\]/, "\\\\\&[\\fIoptions\\fR]")
        if (sub(/\] /, "] \\fI"))
            $0 = $0 "\\fR"
        print
        print ".PP"
        next
    }
    /^Options:$/ { flush(); mode = "options"; print ".SS Options"; next }
    /^Arguments:$/ { flush(); mode = "arguments"; print ".SS Arguments"; next }
    /^$/ { flush(); if (mode == "") print ".PP"; next }
    mode == "" { print; next }
    /^  [^ ]/ {
        flush()
        line = substr($0, 3)
        at = match(line, /   */)
        names = at ? substr(line, 1, at - 1) : line
        text = at ? substr(line, at + RLENGTH) : ""
        tag = mode == "options" ? tagOf(names) : "\\fI" names "\\fR"
        next
    }
    # A wrapped line is text even where it starts with a dot (".png").
    /^   / {
        sub(/^ +/, "")
        if ($0 ~ /^[.\047]/)
            $0 = "\\&" $0
        text = text (text == "" ? "" : "\n") $0
        next
    }
    END { flush() }
    '
}

# The synopsis of each subcommand, after the tool's own.
synopsis() {
    awk -v command="$1" 'NR == 1 {
        sub(/^Usage: [^ ]* [^ ]* /, "")
        gsub(/\[options\]/, "\\\\\&[\\fIoptions\\fR]")
        if (sub(/\] /, "] \\fI"))
            $0 = $0 "\\fR"
        print ".br"; print ".B orbelle\\-cli " command; print
    }'
}

: > "$work/sections.h2m"
echo '[>SYNOPSIS]' > "$work/synopsis.h2m"
for command in analyse sweep map; do
    "$tool" "$command" --help > "$work/$command.help"
    # Through files, not pipes, so that a failing step stops the build.
    roff < "$work/$command.help" > "$work/$command.roff"
    section "$command" < "$work/$command.roff" >> "$work/sections.h2m"
    echo >> "$work/sections.h2m"
    synopsis "$command" < "$work/$command.roff" >> "$work/synopsis.h2m"
done
cat "$work/synopsis.h2m" "$work/sections.h2m" "$include" > "$work/orbelle-cli.h2m"

# The tool's help is UTF-8 whatever the locale: help2man must read it so.
"$help2man" --no-info --locale=C.UTF-8 \
    --name='grow phyllotaxis patterns from the command line' \
    --include="$work/orbelle-cli.h2m" --output="$work/help2man.1" "$tool"

# help2man sets the tool's own options; the same clean-up for its text.
sed -e 's/^\.B orbelle-cli$/.B orbelle\\-cli/' \
    -e 's/\xc3\x97/\\(mu/g' \
    -e 's/\xe2\x80\xa6/.\\|.\\|./g' "$work/help2man.1" > "$page.new"
mv "$page.new" "$page"
gzip -9n -c "$page" > "$page.gz.new"
mv "$page.gz.new" "$page.gz"
