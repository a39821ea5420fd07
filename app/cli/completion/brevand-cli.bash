# Bash completion for brevand-cli: its commands, each command's options and their values, and
# the stored workflows' names (from `brevand-cli list --names`) where a WORKFLOW goes.

# The stored workflows' names that begin with the word typed so far ($1), one a line, each
# quoted for the command line (a space as "\ "), from the brevand-cli being completed.
_brevand_cli_workflows() {
    local program=${COMP_WORDS[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    local name quoted
    while IFS= read -r name; do
        printf -v quoted '%q' "$name"
        [[ $quoted == "$1"* ]] && printf '%s\n' "$quoted"
    done < <("$program" list --names 2>/dev/null)
}

_brevand_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local IFS=$'\n'
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W $'replace\nadd\nlist\nshow\nedit\nremove\nexport\nimport\nrun\nhistory\nundo\nwatch\n--help\n--version' -- "$cur"))
        return
    fi
    local command=${COMP_WORDS[1]}

    # The value of an option.
    case $prev in
        --search | --dest | --dest-add | --dest-remove | --watch)
            COMPREPLY=($(compgen -d -- "$cur"))
            return
            ;;
        --policy)
            COMPREPLY=($(compgen -W $'ignore\ntrash\ndelete\nsubfolder' -- "$cur"))
            return
            ;;
        --keep-backups)
            COMPREPLY=($(compgen -W $'forever\n10\n30d' -- "$cur"))
            return
            ;;
        --favourite | --hidden-in-list | --watch-subfolders | --watch-hidden)
            COMPREPLY=($(compgen -W $'on\noff' -- "$cur"))
            return
            ;;
        --backup-name | --subfolder | --name | --description | --color | --watch-interval | \
            --watch-settle | --watch-extensions | --watch-name-contains)
            return
            ;;
        --last)
            COMPREPLY=($(_brevand_cli_workflows "$cur"))
            return
            ;;
    esac

    local workflow_options=$'--search\n--no-backup\n--zip\n--backup-name\n--keep-backups\n--policy\n--subfolder\n--dest\n--hidden\n--replace-read-only'
    local batch_options=$'--yes\n--dry-run\n--json'
    if [[ $cur == -* ]]; then
        local options
        case $command in
            replace) options=$workflow_options$'\n'$batch_options ;;
            add) options=$workflow_options ;;
            edit) options=$workflow_options$'\n--backup\n--no-zip\n--no-hidden\n--no-replace-read-only\n--name\n--description\n--color\n--favourite\n--hidden-in-list\n--dest-add\n--dest-remove\n--watch\n--watch-off\n--watch-interval\n--watch-settle\n--watch-subfolders\n--watch-hidden\n--watch-extensions\n--watch-name-contains\n--create' ;;
            run) options=$batch_options ;;
            list) options=$'--names\n--json' ;;
            show | history) options=--json ;;
            remove) options=--yes ;;
            undo) options=--last ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    # Words before this one that are not options (nor an option's value): the first is the
    # WORKFLOW of the commands that take one.
    local words=0 i
    for ((i = 2; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --search | --dest | --dest-add | --dest-remove | --watch | --policy | --keep-backups | \
                --favourite | --hidden-in-list | --watch-subfolders | --watch-hidden | \
                --backup-name | --subfolder | --name | --description | --color | \
                --watch-interval | --watch-settle | --watch-extensions | --watch-name-contains)
                ((i++))
                ;;
            -*) ;;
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
        run)
            if ((words == 0)); then
                COMPREPLY=($(_brevand_cli_workflows "$cur"))
            else
                COMPREPLY=($(compgen -f -- "$cur"))
            fi
            ;;
        replace | import)
            COMPREPLY=($(compgen -f -- "$cur"))
            ;;
    esac
}

complete -F _brevand_cli brevand-cli
