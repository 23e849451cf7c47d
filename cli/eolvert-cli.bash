# bash completion for eolvert-cli                               -*- shell-script -*-

# Offers masks of the usual forms that begin as $1 does, quoted so that the shell never expands
# their wildcards.
_eolvert_cli_masks() {
    local mask typed=${1#[\'\"]}
    COMPREPLY=()
    for mask in '*.txt,*.htm' '*.txt' '*.md' '*.c;*.h' '*.bat|*.cmd' '*.*' '*.'; do
        [[ $mask == "$typed"* ]] && COMPREPLY+=("'$mask'")
    done
}

# Offers the names in the current folder that begin as $1 does, without the "/" that marks a
# folder: -x matches single names.
_eolvert_cli_names() {
    local IFS=$'\n'
    COMPREPLY=($(compgen -f -- "$1"))
}

_eolvert_cli() {
    local cur prev words cword
    _init_completion -n = || return

    case $prev in
        -m | --mask)
            _eolvert_cli_masks "$cur"
            return
            ;;
        -o | --save-list)
            _filedir
            return
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "1 $(nproc 2>/dev/null)" -- "$cur"))
            return
            ;;
        -x | --exclude)
            _eolvert_cli_names "$cur"
            return
            ;;
    esac

    case $cur in
        --mask=*)
            _eolvert_cli_masks "${cur#*=}"
            return
            ;;
        --save-list=*)
            cur=${cur#*=}
            _filedir
            return
            ;;
        --exclude=*)
            _eolvert_cli_names "${cur#*=}"
            return
            ;;
    esac

    # After "--" every word is a PATH.
    local word
    for word in "${words[@]:1:cword-1}"; do
        if [[ $word == -- ]]; then
            _filedir
            return
        fi
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-w --to-windows -u --to-unix --editorconfig --normalize --check
            -n --dry-run --info -m --mask -x --exclude --git -f --force -o --save-list -q --quiet
            -k --keep-date -0 --null -j --jobs --sync --stop-on-error --remove-integration -h --help
            -V --version --' -- "$cur"))
        return
    fi

    _filedir
} &&
    complete -F _eolvert_cli eolvert-cli
