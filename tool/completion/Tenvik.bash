# Bash completion for Tenvik: its options, and the files and folders after -i and --files-from. Registered with
# -o filenames, so that bash quotes what it inserts (a name with a space stays one word) and ends
# a folder with a slash.

_tenvik() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local IFS=$'\n'
    COMPREPLY=()
    case $prev in
        -i | --files-from)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        -samples | -j)
            return
            ;;
    esac
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W $'-i\n-samples\n-peaks\n--files-from\n-0\n-j\n--info\n--help\n--version' -- "$cur"))
    else
        COMPREPLY=($(compgen -W $'-i\n-samples\n-peaks\n--files-from\n-0\n-j\n--info' -- "$cur"))
    fi
}

complete -o filenames -F _tenvik Tenvik tenvik
