# Bash completion for brevand, the window: its options, the stored workflows' names after
# --workflow (from `brevand-cli list --names`, the brevand-cli beside it or on the PATH), and
# files and folders elsewhere. Registered with -o filenames, so that bash quotes a file name it
# inserts (a name with a space stays one word) and ends a folder with a slash; the words that are
# no file names turn that off (compopt).

# The word $1 as the shell reads it: its backslashes and quotes taken out, a leading "~/" as the
# home folder ("my\ d" is "my d"), so it can be matched against names.
_brevand_dequoted() {
    local word=$1 text='' quote='' i character
    for ((i = 0; i < ${#word}; i++)); do
        character=${word:i:1}
        if [[ $quote == "'" ]]; then
            if [[ $character == "'" ]]; then quote=''; else text+=$character; fi
        elif [[ $character == '\' ]] && ((i + 1 < ${#word})); then
            ((i++))
            text+=${word:i:1}
        elif [[ $quote == '"' ]]; then
            if [[ $character == '"' ]]; then quote=''; else text+=$character; fi
        elif [[ $character == "'" || $character == '"' ]]; then
            quote=$character
        else
            text+=$character
        fi
    done
    [[ $text == "~/"* ]] && text=$HOME/${text#"~/"}
    printf '%s' "$text"
}

# The brevand-cli of this brevand: the one in the same folder, else the one on the PATH.
_brevand_cli_of_window() {
    local program=${COMP_WORDS[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    if [[ $program == */* && -x ${program%/*}/brevand-cli ]]; then
        printf '%s' "${program%/*}/brevand-cli"
    else
        printf '%s' brevand-cli
    fi
}

_brevand() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local IFS=$'\n'
    COMPREPLY=()
    # "--workflow=S" reaches a completion as the three words "--workflow", "=" and "S".
    if [[ $cur == "=" ]]; then
        cur=''
    elif [[ $prev == "=" ]] && ((COMP_CWORD >= 3)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    if [[ $prev == --workflow ]]; then
        compopt +o filenames 2>/dev/null
        local name quoted
        while IFS= read -r name; do
            printf -v quoted '%q' "$name"
            [[ $quoted == "$cur"* ]] && COMPREPLY+=("$quoted")
        done < <("$(_brevand_cli_of_window)" list --names 2>/dev/null)
        return
    fi
    if [[ $cur == -* ]]; then
        compopt +o filenames 2>/dev/null
        COMPREPLY=($(compgen -W $'--workflow\n--background\n--help\n--version\n-h\n-v' -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$(_brevand_dequoted "$cur")"))
}

complete -o filenames -F _brevand brevand
