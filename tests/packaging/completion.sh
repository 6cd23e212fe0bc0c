#!/bin/bash
# orbelle-cli's bash completion: its option lists against the tool's help,
# then the completions of partial command lines, each in a fresh bash.
#
#   completion.sh TOOL COMPLETION BASH_COMPLETION
set -u

# Absolute, as the completions run in a scratch folder.
tool=$(realpath "$1")
script=$(realpath "$2")
library=$(realpath "$3")
here=$(dirname "$0")
. "$here/helpoptions.sh"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# One word a line, sorted, as one line.
words() {
    tr ' ' '\n' | sed '/^$/d' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//'
}

# Runs bash code with the completion loaded, as bash-completion loads it.
# The arguments after the code are its $4, $5, ...
in_bash() {
    bash --norc --noprofile -c '. "$1" && . "$2" && eval "$3"' in_bash "$library" "$script" "$@"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch"/{a.png,b.svg,c.csv,d.json,e.mp4,f.webm,g.gif,h.txt}
mkdir "$scratch/sub"

# What completing LINE offers, sorted, in the scratch folder. The line is
# cut into words as bash does it: at blanks, and "=" a word of its own.
complete_line() {
    (cd "$scratch" && in_bash '
        line=$4
        read -ra COMP_WORDS <<<"${line//=/ = }"
        [[ $line == *" " || $line == *= ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line COMP_POINT=${#line}
        _orbelle_cli orbelle-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' "$1" | words)
}

# --- The lists against each --help -----------------------------------------

for command in run analyse sweep map; do
    help=$(help_of "$tool" "$command") || { fail "$command: --help failed"; continue; }
    options=$(printf '%s\n' "$help" | help_options)
    [ -n "$options" ] || { fail "$command: no option read from --help"; continue; }
    wantFlags=$(printf '%s\n' "$options" | awk -F '\t' '$2 == "" { print $1 }' | words)
    wantValued=$(printf '%s\n' "$options" | awk -F '\t' '$2 != "" { print $1 }' | words)
    got=$(in_bash "_orbelle_cli_options $command; echo \$flags; echo \$valued")
    gotFlags=$(printf '%s\n' "$got" | sed -n 1p | words)
    gotValued=$(printf '%s\n' "$got" | sed -n '2,$p' | words)
    [ "$gotFlags" = "$wantFlags" ] ||
        fail "$command: options without a value: script has [$gotFlags], --help [$wantFlags]"
    [ "$gotValued" = "$wantValued" ] ||
        fail "$command: options with a value: script has [$gotValued], --help [$wantValued]"

    # Every file option completes files (a folder at least), every choice
    # its choices.
    prefix=orbelle-cli
    [ "$command" = run ] || prefix="orbelle-cli $command"
    while IFS=$'\t' read -r name value; do
        case $value in
            '<file>')
                got=$(complete_line "$prefix $name ")
                [[ " $got " == *" sub "* ]] ||
                    fail "$command: $name writes a file but offers [$got]"
                ;;
            '<'*'|'*'>')
                choices=$(printf '%s' "$value" | tr -d '<>' | tr '|' ' ' | words)
                got=$(complete_line "$prefix $name ")
                [ "$got" = "$choices" ] ||
                    fail "$command: $name offers [$got], not its choices [$choices]"
                ;;
        esac
    done <<<"$options"
done

# The short forms that have a long one, and the parameter names.
wantAliases=$(help_of "$tool" run | help_options | awk -F '\t' '{ print $1 }' |
    grep -E '^-[a-z]$' | while read -r short; do
        help_of "$tool" run | grep -qE "^  $short, --" && echo "$short"
    done | words)
gotAliases=$(in_bash 'echo $_orbelle_cli_aliases' | words)
[ "$gotAliases" = "$wantAliases" ] || fail "aliases: script has [$gotAliases], --help [$wantAliases]"

for command in sweep map; do
    # "PARAM   The parameter swept: f1, f2, ... or pc." over several lines.
    want=$(help_of "$tool" $command | awk '/^Arguments:$/ { on = 1; next }
        on && /^  (PARAM|P1) / { take = 1 } on && /^  [A-Z]/ && !/^  (PARAM|P1) / { take = 0 }
        take' | tr '\n' ' ' | sed 's/.*: //; s/ or /, /; s/\. *$//; s/,/ /g' | words)
    got=$(in_bash 'echo $_orbelle_cli_parameters' | words)
    [ -n "$want" ] && [ "$got" = "$want" ] ||
        fail "$command: parameter names: script has [$got], --help [$want]"
done

# --- Partial command lines ---------------------------------------------------
everyRunOption="--background --csv --dpi --f1 --f2 --f3 --fit --fps --help --Imax --json --mean-from -A -B -C -h -M --MM -v --pc --plot --png --progress --seconds --size --stepsPerDegree --svg --version --video"
parameters="A B C f1 f2 f3 Imax M MM pc stepsPerDegree"

# name | line | what it offers (any order)
cases="
first word: subcommands and options|orbelle-cli |analyse map sweep $everyRunOption
subcommand by its start|orbelle-cli sw|sweep
a subcommand typed whole|orbelle-cli map|map
single-letter parameter with two dashes|orbelle-cli --M|--M --MM
single-letter parameter with one|orbelle-cli -M|-M
two dashes: long forms only, no --h nor --v|orbelle-cli --h|--help
run options after an option's value|orbelle-cli --MM 160 --p|--pc --plot --png --progress
no subcommand after the first word|orbelle-cli --fit sw|
a number is no choice|orbelle-cli --size |
sweep: its parameter|orbelle-cli sweep |$parameters
sweep: parameter by its start|orbelle-cli sweep M|M MM
sweep: FROM takes a number|orbelle-cli sweep M |
sweep: options before the parameter|orbelle-cli sweep --jobs 4 --fit I|Imax
sweep: a value after = takes no word|orbelle-cli sweep --jobs=4 M|M MM
sweep: a negative STEP is no option|orbelle-cli sweep M 140 130 -5 --j|--jobs --json
sweep: its own options|orbelle-cli sweep --f|--f1 --f2 --f3 --fit --fps
sweep: options after the four|orbelle-cli sweep M 100 140 1 --p|--pc --plot
map: P1|orbelle-cli map |$parameters
map: N1 takes a number|orbelle-cli map M 100 140 |
map: P2 after N1|orbelle-cli map M 100 140 64 |$parameters
map: P2 after options between|orbelle-cli map M 100 --jobs 2 140 64 M|M MM
map: FROM of P2 takes a number|orbelle-cli map M 100 140 64 MM |
map: its measures|orbelle-cli map --measure |mean pair class
map: a measure by its start|orbelle-cli map M 1 2 3 MM 1 2 3 --measure p|pair
map: the class measure by its start|orbelle-cli map M 1 2 3 MM 1 2 3 --measure c|class
map: no run options|orbelle-cli map --p|--pc --png
analyse: options by --b|orbelle-cli analyse --b|--background --bands
analyse: no parameter names|orbelle-cli analyse M|
background by its start|orbelle-cli --background t|transparent
background after =|orbelle-cli --background=w|white
PNG files and folders|orbelle-cli --png |a.png sub
plot: SVG and PNG|orbelle-cli --plot |a.png b.svg sub
video: its three formats|orbelle-cli --video |e.mp4 f.webm g.gif sub
CSV of a sweep|orbelle-cli sweep M 1 2 1 --csv |c.csv sub
JSON of an analysis|orbelle-cli analyse --json |d.json sub
after --, no options|orbelle-cli sweep -- --f|
"

while IFS='|' read -r name line want; do
    [ -n "$name" ] || continue
    got=$(complete_line "$line")
    want=$(printf '%s' "$want" | words)
    [ "$got" = "$want" ] || fail "$name: '$line' offers [$got], not [$want]"
done <<<"$cases"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "completion: lists match every --help; every line completes as it should"
