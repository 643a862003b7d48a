# bash completion for ledcfg-cli, written by 'ledcfg-cli completion bash'
_ledcfg_cli_value() {  # what the value of option $2 of program $1 is
  case $1:$2 in
%1  esac
}
_ledcfg_cli_files() {
  compopt -o filenames 2>/dev/null
  local file
  while IFS= read -r file; do COMPREPLY+=("$file"); done < <(compgen -f -- "$1")
}
_ledcfg_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]} program=${COMP_WORDS[1]}
  local command= operand= expect= given=' ' words= word kind i
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    words="%2"
  else
    for ((i = 2; i < COMP_CWORD; i++)); do
      word=${COMP_WORDS[i]}
      if [[ -n $expect ]]; then expect=; continue; fi
      case $word in
        --*=*) given+="${word%%=*} " ;;
        --*) given+="$word "
          [[ -n $(_ledcfg_cli_value "$program" "$word") ]] && expect=$word ;;
        *) if [[ -z $command && ( $program == frame || $program == send ) ]]; then
             command=$word
           else
             operand=$word
           fi ;;
      esac
    done
    if [[ -n $expect ]]; then
      kind=$(_ledcfg_cli_value "$program" "$expect")
      case $kind in
        port) words="COM1 COM2 COM3 COM4 COM5 COM6 COM7 COM8"; _ledcfg_cli_files "$cur" ;;
        file) _ledcfg_cli_files "$cur"; return ;;
        words\ *) words=${kind#words } ;;
        *) return ;;
      esac
    else
      case $program in
%3        *) return ;;
      esac
      if [[ $program == frame || $program == send ]]; then
        if [[ -n $command ]]; then
          for word in %4; do words=${words/$word/}; done
          case $command in
%5          esac
        elif [[ $given != *' --file '* ]]; then
          words+=" %6"
        fi
      elif [[ $program == completion && -z $operand ]]; then
        words="%7"
      fi
      for word in $given; do words=" $words "; words=${words/ $word / }; done
    fi
  fi
  while IFS= read -r word; do COMPREPLY+=("$word"); done < <(compgen -W "$words" -- "$cur")
}
complete -F _ledcfg_cli ledcfg-cli
