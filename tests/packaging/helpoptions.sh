# Reads orbelle-cli's --help, for the packaging tests (sourced by them).

# The option names a help lists, one a line, each followed by a tab and its
# value name ("<file>"), empty for an option that takes none:
# "  -h, --help   Displays..." gives "-h\t" and "--help\t".
help_options() {
    awk '/^Options:$/ { listing = 1; next }
         /^[A-Z][a-z]*:$/ { listing = 0 }
         listing && /^  -/ {
             line = substr($0, 3)
             at = match(line, /   */)
             names = at ? substr(line, 1, at - 1) : line
             value = ""
             if (match(names, / <[^>]*>$/)) {
                 value = substr(names, RSTART + 1)
                 names = substr(names, 1, RSTART - 1)
             }
             n = split(names, each, ", ")
             for (k = 1; k <= n; ++k)
                 printf "%s\t%s\n", each[k], value
         }'
}

# The help of orbelle-cli for a command: run (the tool itself), analyse,
# sweep or map.
help_of() {
    if [ "$2" = run ]; then
        "$1" --help
    else
        "$1" "$2" --help
    fi
}
