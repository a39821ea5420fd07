# Bash completion for brevand-cli: its commands, each command's options (from
# `brevand-cli __options COMMAND`) and their values, the stored workflows' names (from
# `brevand-cli list --names`) where a WORKFLOW goes, the batches that can be undone (from
# `brevand-cli history`) after `undo`, and files and folders where a PATH goes. Registered with
# -o filenames, so that bash quotes a file name it inserts (a name with a space stays one word)
# and ends a folder with a slash; words that are no file names turn that off (compopt).

# The brevand-cli being completed, as a path bash can start.
_brevand_cli_program() {
    local program=${COMP_WORDS[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    printf '%s' "$program"
}

# The word $1 as the shell reads it: its backslashes and quotes taken out, a leading "~/" as the
# home folder ("my\ d" is "my d"), so it can be matched against names.
_brevand_cli_dequoted() {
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

# Words that are no file names: inserted as given, without a slash added to one that is also a
# folder's name. Does nothing where bash is not completing (a script calling the function).
_brevand_cli_not_files() {
    compopt +o filenames 2>/dev/null
    return 0
}

# The files and folders (-f) or the folders alone (-d) whose names begin with the word typed, $2.
_brevand_cli_paths() {
    COMPREPLY=($(compgen "$1" -- "$(_brevand_cli_dequoted "$2")"))
}

# The stored workflows' names that begin with the word typed so far ($1), one a line, each
# quoted for the command line (a space as "\ ").
_brevand_cli_workflows() {
    _brevand_cli_not_files
    local name quoted
    while IFS= read -r name; do
        printf -v quoted '%q' "$name"
        [[ $quoted == "$1"* ]] && printf '%s\n' "$quoted"
    done < <("$(_brevand_cli_program)" list --names 2>/dev/null)
}

# The ids of the recorded batches that can be undone, newest first, that begin with $1: the
# first field of each line of the history whose last field is "undo: possible".
_brevand_cli_batches() {
    _brevand_cli_not_files
    local id rest
    while IFS=$'\t' read -r id rest; do
        [[ $rest == *$'\t'"undo: possible" && $id == "$1"* ]] && printf '%s\n' "$id"
    done < <("$(_brevand_cli_program)" history 2>/dev/null)
}

# Whether the option $1 takes a value (the next word, or what follows "=").
_brevand_cli_takes_value() {
    case $1 in
        --search | --dest | --dest-add | --dest-remove | --watch | --files-from | --output | \
            --policy | --keep-backups | --favourite | --hidden-in-list | --watch-subfolders | \
            --watch-hidden | --backup-name | --subfolder | --name | --description | --color | \
            --watch-interval | --watch-settle | --watch-extensions | --watch-name-contains | --last | \
            --exclude | --exclude-add | --exclude-remove)
            return 0
            ;;
    esac
    return 1
}

_brevand_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local IFS=$'\n'
    COMPREPLY=()
    # "--search=my" reaches a completion as the three words "--search", "=" and "my".
    if [[ $cur == "=" ]] && ((COMP_CWORD >= 2)); then
        prev=${COMP_WORDS[COMP_CWORD - 1]}
        cur=''
    elif [[ $prev == "=" ]] && ((COMP_CWORD >= 3)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    fi
    if ((COMP_CWORD == 1)); then
        _brevand_cli_not_files
        COMPREPLY=($(compgen -W $'replace\nadd\nlist\nshow\nedit\nremove\nexport\nimport\nrun\nhistory\nundo\nwatch\nhelp\n--help\n--version' -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}

    # The value of an option.
    case $prev in
        --search | --dest | --dest-add | --dest-remove | --watch)
            _brevand_cli_paths -d "$cur"
            return
            ;;
        --files-from | --output)
            _brevand_cli_paths -f "$cur"
            return
            ;;
        --policy)
            _brevand_cli_not_files
            COMPREPLY=($(compgen -W $'ignore\ntrash\ndelete\nsubfolder' -- "$cur"))
            return
            ;;
        --keep-backups)
            _brevand_cli_not_files
            COMPREPLY=($(compgen -W $'forever\n10\n30d' -- "$cur"))
            return
            ;;
        --favourite | --hidden-in-list | --watch-subfolders | --watch-hidden)
            _brevand_cli_not_files
            COMPREPLY=($(compgen -W $'on\noff' -- "$cur"))
            return
            ;;
        --last)
            COMPREPLY=($(_brevand_cli_workflows "$cur"))
            return
            ;;
    esac
    if _brevand_cli_takes_value "$prev"; then
        _brevand_cli_not_files
        return
    fi

    if [[ $command == help ]]; then
        _brevand_cli_not_files
        ((COMP_CWORD == 2)) &&
            COMPREPLY=($(compgen -W $'replace\nadd\nlist\nshow\nedit\nremove\nexport\nimport\nrun\nhistory\nundo\nwatch' -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        _brevand_cli_not_files
        COMPREPLY=($(compgen -W "$("$(_brevand_cli_program)" __options "$command" 2>/dev/null)" -- "$cur"))
        return
    fi

    # Words before this one that are not options (nor an option's value): the first is the
    # WORKFLOW of the commands that take one. After "--" every word is one. "--last WORKFLOW"
    # names the batch `undo` takes back.
    local words=0 i options=on
    for ((i = 2; i < COMP_CWORD; i++)); do
        if [[ $options == off ]]; then
            ((words++))
            continue
        fi
        case ${COMP_WORDS[i]} in
            --) options=off ;;
            --last) ((words++, i++)) ;;
            -*)
                if [[ ${COMP_WORDS[i + 1]} == "=" ]]; then
                    ((i += 2))
                elif _brevand_cli_takes_value "${COMP_WORDS[i]}"; then
                    ((i++))
                fi
                ;;
            *) ((words++)) ;;
        esac
    done
    case $command in
        show | edit | remove | history)
            ((words == 0)) && COMPREPLY=($(_brevand_cli_workflows "$cur"))
            ;;
        export)
            COMPREPLY=($(_brevand_cli_workflows "$cur"))
            ;;
        undo)
            ((words == 0)) && COMPREPLY=($(_brevand_cli_batches "$cur"))
            ;;
        run)
            if ((words == 0)); then
                COMPREPLY=($(_brevand_cli_workflows "$cur"))
            else
                _brevand_cli_paths -f "$cur"
            fi
            ;;
        replace | import)
            _brevand_cli_paths -f "$cur"
            ;;
    esac
}

complete -o filenames -F _brevand_cli brevand-cli
