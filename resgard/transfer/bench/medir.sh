#!/usr/bin/env bash
# Times the FTP stage and the splitting of the e-mail stage side by side with the standard tools:
#   (a) bench_enviar_ftp (EnviarFTP, passive mode) against `curl -T` uploading the same 1 GiB archive to a
#       local FTP server (pyftpdlib, testsupport/servidor_ftp.py) on 127.0.0.1;
#   (b) bench_dividir_arquivo (DividirArquivo) against `split -b 10M` cutting it into 10 MiB parts.
# Each figure is the median of RODADAS runs (default 3) taken in alternating order, with the peak memory of
# the client process (/usr/bin/time -v). Every upload and every set of parts is checked against the archive
# once, outside the timing. Everything made here is removed at the end.
# Usage: resgard/transfer/bench/medir.sh   (BUILD=folder for another Release build folder, TAMANHO_MIB=size)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench-h4}
rodadas=${RODADAS:-3}
tamanho_mib=${TAMANHO_MIB:-1024}

for ferramenta in curl split cmp /usr/bin/time /usr/bin/python3 cmake ninja; do
    command -v "$ferramenta" >/dev/null || { echo "falta a ferramenta $ferramenta" >&2; exit 1; }
done

cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF \
    >/dev/null
ninja -C "$build" -j1 bench_enviar_ftp bench_dividir_arquivo >/dev/null
drivers=$build/resgard/transfer/bench

trabalho=$(mktemp -d /tmp/resgard-bench-transfer-XXXXXX)
servidor=
encerrar() {
    if [ -n "$servidor" ]; then
        kill -TERM "$servidor" 2>/dev/null || true
        wait "$servidor" 2>/dev/null || true
    fi
    rm -rf "$trabalho"
}
trap encerrar EXIT

mkdir -p "$trabalho/origem" "$trabalho/raiz" "$trabalho/partes"
arquivo=$trabalho/origem/2412131530.7z
echo "gerando $tamanho_mib MiB aleatórios em $arquivo ..." >&2
head -c "$((tamanho_mib * 1024 * 1024))" /dev/urandom >"$arquivo"

# The server's settings (the password included) go through a file only we can read; the script deletes it.
senha=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
porta=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(umask 077; /usr/bin/python3 - "$trabalho/servidor.json" "$porta" "$trabalho/raiz" "$senha" <<'PY'
import json, sys
json.dump({"porta": int(sys.argv[2]), "raiz": sys.argv[3], "usuario": "bench", "senha": sys.argv[4]},
          open(sys.argv[1], "w"))
PY
)
/usr/bin/python3 "$fontes/testsupport/servidor_ftp.py" "$trabalho/servidor.json" >"$trabalho/servidor.log" 2>&1 &
servidor=$!
for _ in $(seq 100); do
    /usr/bin/python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$porta" \
        2>/dev/null && break
    sleep 0.1
done
(umask 077; printf 'machine 127.0.0.1 login bench password %s\n' "$senha" >"$trabalho/netrc")

# medir NOME COMANDO...: runs the command under /usr/bin/time and appends "seconds peak_kib cpu_seconds" to
# $trabalho/NOME (the processor time tells the client's own cost apart from waiting for the server).
medir() {
    local nome=$1
    shift
    if ! /usr/bin/time -v -o "$trabalho/tempo" "$@" >/dev/null 2>"$trabalho/erro"; then
        echo "falhou: $*" >&2
        cat "$trabalho/erro" >&2
        exit 1
    fi
    awk -F': ' '
        /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i] }
        /Maximum resident set size/ { m = $2 }
        /User time|System time/ { c += $2 }
        END { printf "%.3f %d %.3f\n", s, m, c }' "$trabalho/tempo" >>"$trabalho/$nome"
}

mediana() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ftp_nosso() {
    rm -f "$trabalho/raiz/nosso/2412131530.7z"
    SENHA_FTP=$senha medir ftp_nosso "$drivers/bench_enviar_ftp" "127.0.0.1:$porta" bench nosso "$arquivo"
}
ftp_curl() {
    rm -f "$trabalho/raiz/curl/2412131530.7z"
    medir ftp_curl curl -sS --netrc-file "$trabalho/netrc" --ftp-create-dirs -T "$arquivo" \
        "ftp://127.0.0.1:$porta/curl/"
}
conferido=
dividir_nosso() {
    rm -f "$trabalho/partes/"*
    sync
    medir dividir_nosso "$drivers/bench_dividir_arquivo" "$arquivo" $((10 * 1024 * 1024)) "$trabalho/partes"
    if [ -z "$conferido" ]; then
        [ "$(find "$trabalho/partes" -type f | wc -l)" -eq $(((tamanho_mib + 9) / 10)) ] ||
            { echo "número de partes errado" >&2; exit 1; }
        cat "$trabalho/partes/"* | cmp - "$arquivo"
        conferido=1
    fi
}
dividir_split() {
    rm -f "$trabalho/partes/"*
    sync
    medir dividir_split split -b 10M "$arquivo" "$trabalho/partes/2412131530.7z."
}

echo "envio FTP ..." >&2
for ((r = 1; r <= rodadas; r++)); do
    if ((r % 2)); then ftp_nosso; ftp_curl; else ftp_curl; ftp_nosso; fi
    if ((r == 1)); then
        cmp "$arquivo" "$trabalho/raiz/nosso/2412131530.7z"
        cmp "$arquivo" "$trabalho/raiz/curl/2412131530.7z"
    fi
done
rm -rf "$trabalho/raiz/"*

echo "divisão em partes ..." >&2
for ((r = 1; r <= rodadas; r++)); do
    if ((r % 2)); then dividir_nosso; dividir_split; else dividir_split; dividir_nosso; fi
done
rm -f "$trabalho/partes/"*

linha() {
    local rotulo=$1 nosso=$2 ferramenta=$3
    local t_n t_f m_n m_f c_n c_f
    t_n=$(cut -d' ' -f1 "$trabalho/$nosso" | mediana)
    t_f=$(cut -d' ' -f1 "$trabalho/$ferramenta" | mediana)
    m_n=$(cut -d' ' -f2 "$trabalho/$nosso" | mediana)
    m_f=$(cut -d' ' -f2 "$trabalho/$ferramenta" | mediana)
    c_n=$(cut -d' ' -f3 "$trabalho/$nosso" | mediana)
    c_f=$(cut -d' ' -f3 "$trabalho/$ferramenta" | mediana)
    awk -v r="$rotulo" -v tn="$t_n" -v tf="$t_f" -v mn="$m_n" -v mf="$m_f" -v cn="$c_n" -v cf="$c_f" \
        'BEGIN { printf "%-30s %8.2f %8.2f %6.2f %8.2f %8.2f %9d %9d\n", r, tn, tf, tn / tf, cn, cf, mn, mf }'
}

echo
echo "$tamanho_mib MiB, mediana de $rodadas rodadas alternadas"
printf "%-30s %8s %8s %6s %8s %8s %9s %9s\n" "" "tempo" "tempo" "" "cpu" "cpu" "pico KiB" "pico KiB"
printf "%-30s %8s %8s %6s %8s %8s %9s %9s\n" "operacao" "nosso" "ferram." "razao" "nosso" "ferram." "nosso" "ferram."
linha "EnviarFTP x curl -T" ftp_nosso ftp_curl
linha "DividirArquivo x split -b 10M" dividir_nosso dividir_split
echo "(tempos em segundos; cada rodada:)"
for n in ftp_nosso ftp_curl dividir_nosso dividir_split; do
    echo "  $n: $(cut -d' ' -f1 "$trabalho/$n" | tr '\n' ' ')"
done
