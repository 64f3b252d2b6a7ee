#!/usr/bin/env bash
# resgard-cli.exe under Wine, as a Windows administrator uses it: a job with accented Windows paths run with
# /auto through the internal ZIP writer and through 7-Zip, FTP upload and mail with STARTTLS to servers on
# this machine's loopback, the daily task, and what the Windows build refuses. ctest runs one case per call.
# usage: console_wine.sh CASE PROGRAM.exe    (WINEPREFIX and MARDENO_7ZA set by ctest)
# Archives and messages are checked with Linux's own tools (7zz, the servers' files).
set -euo pipefail

caso=$1
programa=$2
raiz=$(cd "$(dirname "$0")/../../../.." && pwd)
: "${WINEPREFIX:?WINEPREFIX: the Wine prefix of the Windows build}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/resgard-wine.XXXXXX")
servidores=()
limpar() {
    local p
    for p in "${servidores[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$tmp"
}
trap limpar EXIT

falhar() {
    echo "FALHOU ($caso): $*" >&2
    exit 1
}
# A Linux path as Windows programs under Wine see it (drive Z: is the Linux root).
janela() {
    local c=${1//\//\\}
    printf 'Z:%s' "$c"
}

# The program copied into a folder with accents, as an administrator installs it.
pasta_programa="$tmp/Programas Ação"
mkdir -p "$pasta_programa"
cp "$programa" "$pasta_programa/resgard-cli.exe"
cli() { "$raiz/scripts/executar-wine" "$pasta_programa/resgard-cli.exe" "$@"; }

# The sources: accented names, a file and a folder for the exclusions, content that does not compress.
criar_dados() {
    mkdir -p "$tmp/Dados Empresa/Relatórios ação" "$tmp/Dados Empresa/temporários" "$tmp/Dados Empresa/cache"
    printf 'Balanço de dezembro\n' >"$tmp/Dados Empresa/Relatórios ação/balanço €.txt"
    head -c 300000 /dev/urandom >"$tmp/Dados Empresa/anexo.bin"
    printf 'rascunho\n' >"$tmp/Dados Empresa/temporários/rascunho.tmp"
    printf 'cache\n' >"$tmp/Dados Empresa/cache/página.html"
}

# job.rsg in "Trabalhos ç": sources, two destinations (the second gets a copy), the archiver; more settings
# as extra lines of the [nfrmBackup] section. In Windows-1252, as the Windows program writes job files.
trabalho=
criar_trabalho() {
    local usar7zip=$1
    shift
    mkdir -p "$tmp/Trabalhos ç"
    trabalho="$tmp/Trabalhos ç/Diário.rsg"
    {
        printf '[nfrmBackup]\r\n'
        printf 'MemoBackup=%s\\{#13#10}\r\n' "$(janela "$tmp/Dados Empresa")"
        printf 'MemoExclusao=*.tmp{#13#10}\\cache\\{#13#10}\r\n'
        printf 'EditDestino=%s\\{#13#10}%s\\{#13#10}\r\n' "$(janela "$tmp/Destino ação")" "$(janela "$tmp/Cópia")"
        printf 'EditMascara=YYYYMMDD_HHNNSS\r\n'
        printf 'CheckBoxUsar7Zip=%s\r\n' "$usar7zip"
        local linha
        for linha in "$@"; do printf '%s\r\n' "$linha"; done
    } | iconv -f UTF-8 -t CP1252 >"$trabalho"
}

# Passwords go in through the console, as a user types them (from a pipe: one line each); then saved.
definir_senhas() { # NAME=VALUE...
    local entrada= par
    for par in "$@"; do entrada+="s ${par%%=*}"$'\n'"${par#*=}"$'\n'; done
    entrada+=$'g\ns\ns\nq\n'
    printf '%s' "$entrada" | cli "$(janela "$trabalho")" >"$tmp/senhas.out" 2>&1 ||
        falhar "saving the passwords: $(cat "$tmp/senhas.out")"
    grep -q 'EditSenhaZip=.\+' "$trabalho" || [ "$*" = "${*#EditSenhaZip}" ] || falhar "password not stored"
}

executar_auto() { # [/restore]
    local estado=0
    (cd "$tmp" && cli "$(janela "$trabalho")" /auto "$@" </dev/null >"$tmp/saida.txt" 2>"$tmp/erros.txt") || estado=$?
    echo "$estado"
}

unico() { # the one file that matches in a folder
    local achados
    achados=$(find "$1" -maxdepth 1 -name "$2" -type f)
    [ "$(printf '%s\n' "$achados" | grep -c .)" = 1 ] || falhar "expected one $2 in $1, found: ${achados:-none}"
    printf '%s' "$achados"
}

conferir_arquivo() { # ARCHIVE PASSWORD: complete, with the accented names, without what the masks leave out
    local arquivo=$1 senha=$2 lista
    7zz t -p"$senha" "$arquivo" >/dev/null || falhar "7zz t $arquivo"
    ! 7zz t -perrada "$arquivo" >/dev/null 2>&1 || falhar "a wrong password opened $arquivo"
    lista=$(7zz l -ba -slt -p"$senha" "$arquivo" | sed -n 's/^Path = //p')
    grep -q 'Relatórios ação.balanço €\.txt$' <<<"$lista" || falhar "accented file missing in $arquivo: $lista"
    grep -q 'anexo\.bin$' <<<"$lista" || falhar "anexo.bin missing in $arquivo"
    ! grep -q 'rascunho\.tmp\|página\.html' <<<"$lista" || falhar "excluded files packed in $arquivo: $lista"
    mkdir -p "$tmp/extraido"
    7zz x -y -p"$senha" -o"$tmp/extraido" "$arquivo" >/dev/null
    cmp -s "$(find "$tmp/extraido" -name anexo.bin | head -n 1)" "$tmp/Dados Empresa/anexo.bin" ||
        falhar "anexo.bin differs after extraction"
}

porta_livre() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
esperar_porta() {
    local i
    for i in $(seq 1 100); do
        python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $1), 0.2)" 2>/dev/null && return 0
        sleep 0.1
    done
    falhar "no server on port $1"
}

# A test authority and a certificate for "localhost" (Windows' TLS matches names, not addresses).
criar_certificados() {
    local c=$tmp/certificados
    mkdir -p "$c"
    openssl req -x509 -newkey rsa:2048 -nodes -keyout "$c/ca.key" -out "$c/ca.pem" -days 2 -subj "/CN=Teste CA" \
        -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -keyout "$c/servidor.key" -out "$c/servidor.csr" -subj "/CN=localhost" 2>/dev/null
    printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$c/ext"
    openssl x509 -req -in "$c/servidor.csr" -CA "$c/ca.pem" -CAkey "$c/ca.key" -CAcreateserial -days 2 \
        -extfile "$c/ext" -out "$c/servidor.pem" 2>/dev/null
}

case "$caso" in
Versao)
    cli --version >"$tmp/versao.txt" || falhar "--version ended with $?"
    grep -q '[0-9]\+\.[0-9]\+\.[0-9]\+' "$tmp/versao.txt" || falhar "no version in: $(cat "$tmp/versao.txt")"
    estado=0
    cli --nada >/dev/null 2>"$tmp/erro.txt" || estado=$?
    [ "$estado" = 2 ] || falhar "an unknown option ended with $estado"
    ;;

ZipInterno)
    criar_dados
    criar_trabalho 0
    definir_senhas "EditSenhaZip=senhá ção"
    estado=$(executar_auto)
    [ "$estado" = 0 ] || falhar "/auto ended with $estado: $(cat "$tmp/erros.txt")"
    arquivo=$(unico "$tmp/Destino ação" '*.zip')
    conferir_arquivo "$arquivo" "senhá ção"
    cmp -s "$arquivo" "$tmp/Cópia/$(basename "$arquivo")" || falhar "the copy differs"
    [ -s "$trabalho.log" ] || falhar "no record beside the job"
    ! grep -q 'senhá' "$trabalho.log" "$tmp/saida.txt" "$tmp/erros.txt" || falhar "the password was written out"
    ;;

SeteZip)
    criar_dados
    cp "${MARDENO_7ZA:?}" "$pasta_programa/7z.exe" # found beside the program
    criar_trabalho 1
    definir_senhas "EditSenhaZip=senhá ção"
    estado=$(executar_auto)
    [ "$estado" = 0 ] || falhar "/auto ended with $estado: $(cat "$tmp/erros.txt") $(cat "$tmp/saida.txt")"
    arquivo=$(unico "$tmp/Destino ação" '*.7z')
    conferir_arquivo "$arquivo" "senhá ção"
    cmp -s "$arquivo" "$tmp/Cópia/$(basename "$arquivo")" || falhar "the copy differs"
    # The script stays ASCII: every path reaches it in its environment.
    LC_ALL=C grep -q '[^ -~[:space:]]' "$(unico "$tmp/Destino ação" 'Z7zcomand.cmd')" && falhar "non-ASCII script"
    ! grep -rq 'senhá' "$tmp/Destino ação" --include='*.cmd' --include='*.txt' || falhar "the password was written"
    ;;

SemSeteZip)
    criar_dados
    criar_trabalho 1
    estado=$(executar_auto)
    [ "$estado" = 2 ] || falhar "/auto without 7-Zip ended with $estado"
    grep -q '7z.exe não encontrado' "$tmp/erros.txt" "$trabalho.log" || falhar "no message: $(cat "$tmp/erros.txt")"
    ;;

FtpEmail)
    criar_dados
    criar_certificados
    printf '[Configuracao]\r\nArquivoCA=%s\r\n' "$(janela "$tmp/certificados/ca.pem")" >"$pasta_programa/mardeno.conf"
    mkdir -p "$tmp/ftp" "$tmp/smtp"
    porta_ftp=$(porta_livre)
    printf '{"porta": %s, "raiz": "%s", "usuario": "backup", "senha": "ftp sênha"}' "$porta_ftp" "$tmp/ftp" >"$tmp/ftp.json"
    /usr/bin/python3 "$raiz/testsupport/servidor_ftp.py" "$tmp/ftp.json" 2>"$tmp/ftp.log" &
    servidores+=($!)
    porta_smtp=$(porta_livre)
    printf '{"endereco": "127.0.0.1", "porta": %s, "pasta": "%s", "usuario": "remetente", "senha": "smtp sênha", "tls": "starttls", "certificado": "%s", "chave": "%s"}' \
        "$porta_smtp" "$tmp/smtp/caixa" "$tmp/certificados/servidor.pem" "$tmp/certificados/servidor.key" >"$tmp/smtp.json"
    /usr/bin/python3 "$raiz/testsupport/servidor_smtp.py" "$tmp/smtp.json" 2>"$tmp/smtp.log" &
    servidores+=($!)
    esperar_porta "$porta_ftp"
    esperar_porta "$porta_smtp"
    criar_trabalho 0 "CheckBoxCopiarServidor=1" "EditHost=127.0.0.1:$porta_ftp" "EditUsuario=backup" \
        "EditDiretorio=backups/diário" "CheckBoxModoPassivo=1" "CheckBoxEnviarEmail=1" \
        "EditEmailHost=localhost:$porta_smtp" "EditEmailUsuario=remetente" "EditEmails=ana@example.com"
    definir_senhas "EditSenhaZip=zip" "EditSenhaServidor=ftp sênha" "EditEmailSenha=smtp sênha"
    estado=$(executar_auto)
    [ "$estado" = 0 ] || falhar "/auto ended with $estado: $(cat "$tmp/erros.txt") $(cat "$tmp/saida.txt")"
    arquivo=$(unico "$tmp/Destino ação" '*.zip')
    cmp -s "$arquivo" "$tmp/ftp/backups/diário/$(basename "$arquivo")" || falhar "the FTP copy differs or is missing"
    mensagem=$(find "$tmp/smtp/caixa" -name '*.eml' | head -n 1)
    [ -n "$mensagem" ] || falhar "no message reached the SMTP server: $(cat "$tmp/smtp.log")"
    grep -q '^X-TLS: sim' "$mensagem" || falhar "the message did not travel over TLS"
    grep -q 'tls=sim usuario=remetente' "$tmp/smtp/logins.txt" || falhar "the login was not over TLS"
    grep -q "$(basename "$arquivo")" "$mensagem" || falhar "the archive is not attached"
    ;;

Agendamento)
    criar_dados
    criar_trabalho 0
    # Wine's Task Scheduler keeps neither a task's trigger nor its action and lists nothing: the program's
    # store is a folder here (the platform tests register with the real one).
    mkdir -p "$tmp/tarefas"
    export MARDENO_TAREFAS_GRAVADAS
    MARDENO_TAREFAS_GRAVADAS=$(janela "$tmp/tarefas")
    # "a", then Enter for every field of the task (each keeps the value shown), then quit.
    printf 'a\n\n\n\n\n\n\n\n\n\n\n\nq\n' | cli "$(janela "$trabalho")" >"$tmp/agendar.txt" 2>&1 ||
        falhar "scheduling ended with $?: $(cat "$tmp/agendar.txt")"
    tarefa=$(find "$tmp/tarefas" -maxdepth 1 -name '*.xml' | head -n 1)
    [ -n "$tarefa" ] || falhar "no task was registered: $(cat "$tmp/agendar.txt")"
    case "$(basename "$tarefa")" in *Diário*) ;; *) falhar "task named $(basename "$tarefa")" ;; esac
    grep -q '<StartBoundary>[0-9-]*T12:10:00</StartBoundary>' "$tarefa" || falhar "not at 12:10: $(cat "$tarefa")"
    grep -q '<DaysInterval>1</DaysInterval>' "$tarefa" || falhar "not daily: $(cat "$tarefa")"
    grep -q '<Command>.*Programas Ação\\resgard-cli\.exe</Command>' "$tarefa" || falhar "program: $(cat "$tarefa")"
    grep -q '<Arguments>.*Diário\.rsg.*/auto.*</Arguments>' "$tarefa" || falhar "arguments: $(cat "$tarefa")"
    grep -q '<LogonType>InteractiveToken</LogonType>' "$tarefa" || falhar "logon: $(cat "$tarefa")"
    ;;

ReconstrucaoRecusada)
    criar_dados
    mkdir -p "$tmp/Base"
    printf 'não é uma base\n' >"$tmp/Base/PRODUTO.FDB"
    criar_trabalho 0 "CheckBoxRestore=1" "" "[fb_0]" "EditServidor=" "EditPorta=" \
        "EditBase=$(janela "$tmp/Base/PRODUTO.FDB")" "EditUser=SYSDBA" "EditSenha="
    estado=$(executar_auto /restore)
    [ "$estado" = 2 ] || falhar "/auto with the rebuild ended with $estado"
    grep -q 'Restore ao Finalizar' "$tmp/erros.txt" || falhar "no clear message: $(cat "$tmp/erros.txt")"
    [ "$(cat "$tmp/Base/PRODUTO.FDB")" = 'não é uma base' ] || falhar "the database was touched"
    [ -z "$(find "$tmp/Base" -mindepth 1 ! -name PRODUTO.FDB)" ] || falhar "files left beside the database"
    ;;

*)
    echo "console_wine.sh: unknown case $caso" >&2
    exit 2
    ;;
esac
