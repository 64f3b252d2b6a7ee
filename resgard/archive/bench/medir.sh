#!/usr/bin/env bash
# Times the internal ZIP writer, the folder walk and the file copy side by side with the standard tools:
#   (a) the run's internal ZIP stage (`resgard-cli job.rsg /auto` on a job that packs the tree) against
#       `zip -r -6 -q` and against two-thread Deflate at level 6 (`tar -c | pigz -6 -p2`), on a ~1 GiB tree of
#       text, random and already compressed files: wall time, archive size, peak memory; the writer on one
#       thread (bench_compactar_zip) shows what the threads bring; the same job with an archive password
#       (every entry encrypted with AES-256) shows what encryption costs;
#   (a') the same for one 1 GiB file shaped like a database backup (`zip -6`, `pigz -6 -p2`), with and without
#       a password;
#   (b) bench_listar_arquivos against `find DIR -type f -printf '%s\n'` on 200,000 small files;
#   (c) bench_copiar_arquivo (CopiarArquivo) against `cp` copying the archive into another folder.
# Each figure is the median of RODADAS runs (default 3) taken in alternating order, with warm caches.
# Usage: resgard/archive/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench}
rodadas=${RODADAS:-3}

for ferramenta in zip unzip 7zz pigz tar find cp nproc /usr/bin/time /usr/bin/python3 cmake ninja; do
    command -v "$ferramenta" >/dev/null || { echo "falta a ferramenta $ferramenta" >&2; exit 1; }
done

cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF \
    >/dev/null
ninja -C "$build" resgard-cli bench_compactar_zip bench_listar_arquivos bench_copiar_arquivo >/dev/null
drivers=$build/resgard/archive/bench
cli=$build/resgard/console/resgard-cli

trabalho=$(mktemp -d /tmp/resgard-bench-XXXXXX)
trap 'rm -rf "$trabalho"' EXIT
arvore=$trabalho/arvore
unico=$trabalho/unico/backup.fbk
pequenos=$trabalho/pequenos
mkdir -p "$trabalho/copia" "$trabalho/saida"

echo "gerando as árvores em $trabalho ..." >&2
/usr/bin/python3 - "$arvore" "$unico" "$pequenos" <<'PY'
import gzip, math, os, random, sys

arvore, unico, pequenos = sys.argv[1], sys.argv[2], sys.argv[3]
rnd = random.Random(20240601)
palavras = [''.join(rnd.choice('abcdefghijklmnopqrstuvwxyzáéíóúç') for _ in range(rnd.randint(2, 11)))
            for _ in range(6000)]

# A corpus of "report" text; each text file takes slices of it further apart than Deflate's window,
# so the ratio is that of real text and not of one repeated block.
linhas = []
while sum(map(len, linhas)) < 8 << 20:
    linhas.append(' '.join(rnd.choice(palavras) for _ in range(rnd.randint(4, 14))) +
                  ';%d;%.2f\n' % (rnd.randint(0, 99999), rnd.random() * 10000))
corpus = ''.join(linhas).encode()

def texto(tamanho):
    partes, total = [], 0
    while total < tamanho:
        inicio = rnd.randrange(0, len(corpus) - 65536)
        parte = corpus[inicio:inicio + rnd.randint(4096, 65536)]
        partes.append(parte)
        total += len(parte)
    return b''.join(partes)[:tamanho]

def gravar(caminho, dados):
    os.makedirs(os.path.dirname(caminho), exist_ok=True)
    with open(caminho, 'wb') as f:
        f.write(dados)

# Sizes spread evenly on a log scale: many small files, a few big ones.
def tamanhos(total, minimo, maximo):
    while total > 0:
        t = min(total, int(math.exp(rnd.uniform(math.log(minimo), math.log(maximo)))))
        total -= t
        yield t

MiB = 1 << 20
for i, t in enumerate(tamanhos(420 * MiB, 1024, 24 * MiB)):
    gravar('%s/texto/%02d/doc%05d.txt' % (arvore, i % 17, i), texto(t))
gravar('%s/texto/grande/relatorio.csv' % arvore, texto(80 * MiB))
for i in range(3000):
    gravar('%s/fontes/%02d/unidade%04d.pas' % (arvore, i % 30, i), texto(rnd.randint(1024, 16384)))
for i, t in enumerate(tamanhos(220 * MiB, 4096, 40 * MiB)):
    gravar('%s/binario/%02d/dados%04d.bin' % (arvore, i % 7, i), os.urandom(t))
# A database-like file: 8 KiB pages, partly filled with records, the rest zeros.
paginas = bytearray()
for p in range(96 * MiB // 8192):
    registro = texto(rnd.randint(200, 6000))
    paginas += registro + bytes(8192 - len(registro))
gravar('%s/binario/banco/base.fdb' % arvore, bytes(paginas))
for i, t in enumerate(tamanhos(200 * MiB, 64 * 1024, 12 * MiB)):
    gravar('%s/comprimido/%02d/pacote%04d.gz' % (arvore, i % 5, i), gzip.compress(texto(t * 5 // 2), 1))

# One database backup of 1 GiB: records of text between runs of zeros, with stretches of stored blobs
# (random bytes) and already compressed attachments, in pieces of a few MiB.
os.makedirs(os.path.dirname(unico), exist_ok=True)
with open(unico, 'wb') as f:
    escrito = 0
    while escrito < 1024 * MiB:
        sorteio = rnd.random()
        if sorteio < 0.6:
            parte = texto(rnd.randint(1, 6) * MiB)
        elif sorteio < 0.75:
            parte = bytearray()
            for _ in range(rnd.randint(64, 512)):
                registro = texto(rnd.randint(200, 6000))
                parte += registro + bytes(8192 - len(registro))
            parte = bytes(parte)
        elif sorteio < 0.9:
            parte = os.urandom(rnd.randint(1, 4) * MiB)
        else:
            parte = gzip.compress(texto(rnd.randint(2, 8) * MiB), 1)
        parte = parte[:1024 * MiB - escrito]
        f.write(parte)
        escrito += len(parte)

for i in range(200000):
    gravar('%s/%03d/%02d/f%06d.dat' % (pequenos, i // 2000, (i // 100) % 20, i), b'x' * rnd.randint(0, 300))
PY

# Warm caches, so every run reads the same way.
find "$arvore" "$unico" -type f -exec cat {} + >/dev/null
find "$pequenos" -type f -printf '%s\n' >/dev/null

agora() { date +%s.%N; }
mediana() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Runs a command, appending its wall seconds to $1.tempo and its peak memory (KiB) to $1.memoria.
medir() {
    local nome=$1
    shift
    local inicio fim
    inicio=$(agora)
    /usr/bin/time -f '%M' -o "$trabalho/rss" "$@"
    fim=$(agora)
    awk -v a="$inicio" -v b="$fim" 'BEGIN { printf "%.4f\n", b - a }' >>"$trabalho/$nome.tempo"
    cat "$trabalho/rss" >>"$trabalho/$nome.memoria"
}

# The run's internal ZIP stage: a job without databases or command lines that packs one source into
# saida/<nome>.zip. Its exit status must be 0 (nothing failed), or the figure would not be a backup's.
criar_job() { # $1 job file, $2 source, $3 archive name without extension
    cat >"$1" <<JOB
[nfrmBackup]
MemoLinhaComando=
MemoBackup=$2{#13#10}
MemoExclusao=
EditDestino=$trabalho/saida/{#13#10}
EditMascara='$3'
CheckBoxUsar7Zip=0
CheckBoxDelLocal=0
JOB
}
criar_job "$trabalho/arvore.rsg" "$arvore/" interno
criar_job "$trabalho/unico.rsg" "$unico" interno-unico
criar_job "$trabalho/arvore-senha.rsg" "$arvore/" interno-senha
criar_job "$trabalho/unico-senha.rsg" "$unico" interno-unico-senha
# The password goes in as a user sets it: the console's "s" command, saved enciphered.
for job in "$trabalho/arvore-senha.rsg" "$trabalho/unico-senha.rsg"; do
    printf 's EditSenhaZip\nsenha do benchmark\ng\ns\ns\nq\n' | "$cli" "$job" >/dev/null
done

rodar_job() { # $1 measurement name, $2 job file, $3 archive
    rm -f "$3"
    medir "$1" "$cli" "$2" /auto </dev/null >"$trabalho/$1.saida" 2>&1 ||
        { cat "$trabalho/$1.saida" >&2; echo "a execução do job falhou" >&2; exit 1; }
}
zip_interno() { rodar_job interno "$trabalho/arvore.rsg" "$trabalho/saida/interno.zip"; }
zip_senha() { rodar_job senha "$trabalho/arvore-senha.rsg" "$trabalho/saida/interno-senha.zip"; }
zip_um_thread() {
    rm -f "$trabalho/um-thread.zip"
    medir um-thread "$drivers/bench_compactar_zip" "$trabalho/um-thread.zip" "$arvore" 1
}
zip_infozip() {
    rm -f "$trabalho/infozip.zip"
    (cd / && medir infozip zip -r -6 -q "$trabalho/infozip.zip" "${arvore#/}")
}
zip_pigz() {
    medir pigz bash -c 'tar -C / -cf - "$1" | pigz -6 -p2 >"$2"' _ "${arvore#/}" "$trabalho/pigz.tar.gz"
}
unico_interno() { rodar_job unico-interno "$trabalho/unico.rsg" "$trabalho/saida/interno-unico.zip"; }
unico_senha() { rodar_job unico-senha "$trabalho/unico-senha.rsg" "$trabalho/saida/interno-unico-senha.zip"; }
unico_infozip() {
    rm -f "$trabalho/unico-infozip.zip"
    (cd / && medir unico-infozip zip -6 -q "$trabalho/unico-infozip.zip" "${unico#/}")
}
unico_pigz() { medir unico-pigz bash -c 'pigz -6 -p2 <"$1" >"$2"' _ "$unico" "$trabalho/unico.gz"; }

# Runs the commands turned one place further on every round, so that no tool always goes first or last
# (the one after a writer of a big archive finds less of the page cache free).
revezar() { # $1 round, the rest: commands
    local rodada=$1
    shift
    local comandos=("$@") n=$#
    for ((j = 0; j < n; j++)); do
        "${comandos[$(((j + rodada) % n))]}"
    done
}

listar_interno() { medir listar bash -c '"$1" "$2" >/dev/null' _ "$drivers/bench_listar_arquivos" "$pequenos"; }
listar_find() { medir find bash -c 'find "$1" -type f -printf "%s\n" >/dev/null' _ "$pequenos"; }
copiar_interno() {
    rm -f "$trabalho/copia/interno.zip"
    sync
    medir copiar "$drivers/bench_copiar_arquivo" "$trabalho/saida/interno.zip" "$trabalho/copia/interno.zip"
}
copiar_cp() {
    rm -f "$trabalho/copia/cp.zip"
    sync
    medir cp cp "$trabalho/saida/interno.zip" "$trabalho/copia/cp.zip"
}

echo "medindo ($rodadas rodadas; $(nproc) processadores; carga: $(cut -d' ' -f1-3 /proc/loadavg)) ..." >&2
for ((i = 0; i < rodadas; i++)); do
    revezar "$i" zip_interno zip_infozip zip_pigz zip_um_thread zip_senha
    revezar "$i" unico_interno unico_infozip unico_pigz unico_senha
    if ((i % 2 == 0)); then listar_interno; listar_find; else listar_find; listar_interno; fi
done
for zip in "$trabalho/saida/interno.zip" "$trabalho/saida/interno-unico.zip" "$trabalho/um-thread.zip"; do
    unzip -tq "$zip" >/dev/null || { echo "$zip não passou no unzip -t" >&2; exit 1; }
done
cmp -s "$unico" <(unzip -p "$trabalho/saida/interno-unico.zip") ||
    { echo "o arquivo grande extraído difere do original" >&2; exit 1; }
# Info-ZIP does not read AES: 7-Zip checks the encrypted archives, with their password.
for zip in "$trabalho/saida/interno-senha.zip" "$trabalho/saida/interno-unico-senha.zip"; do
    7zz t "-psenha do benchmark" "$zip" >/dev/null || { echo "$zip não passou no 7zz t" >&2; exit 1; }
done
for ((i = 0; i < rodadas; i++)); do
    if ((i % 2 == 0)); then copiar_interno; copiar_cp; else copiar_cp; copiar_interno; fi
done
cmp -s "$trabalho/saida/interno.zip" "$trabalho/copia/interno.zip" || { echo "a cópia difere do original" >&2; exit 1; }

m() { mediana <"$trabalho/$1"; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
mib() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1024 }'; }
arvore_mib=$(du -sm --apparent-size "$arvore" | cut -f1)
tamanho() { stat -c %s "$1"; }
linha_tempo() { # $1 label, $2 ours, $3 reference, $4 target
    printf '%-40s %12.2f %12.2f %8.3f %8s\n' "$1" "$(m "$2.tempo")" "$(m "$3.tempo")" \
        "$(razao "$(m "$2.tempo")" "$(m "$3.tempo")")" "$4"
}
linha_tamanho() {
    printf '%-40s %12d %12d %8.4f %8s\n' "$1" "$2" "$3" "$(razao "$2" "$3")" "$4"
}
linha_memoria() {
    printf '%-40s %12.1f %12.1f %8s %8s\n' "$1" "$(mib "$(m "$2.memoria")")" "$(mib "$(m "$3.memoria")")" - "$4"
}
echo
echo "árvore (a): ${arvore_mib} MiB, $(find "$arvore" -type f | wc -l) arquivos; (a'): um arquivo de 1 GiB;" \
    "árvore (b): 200000 arquivos; $(nproc) processadores; mediana de $rodadas rodadas"
printf '%-40s %12s %12s %8s %8s\n' medida interno referência razão alvo
linha_tempo "(a) ZIP: tempo (s) vs zip -6" interno infozip "<= 0.55"
linha_tempo "(a) ZIP: tempo (s) vs tar|pigz -6 -p2" interno pigz "<= 1.15"
linha_tempo "(a) ZIP 1 thread: tempo (s) vs zip -6" um-thread infozip "-"
linha_tempo "(a) ZIP com senha: tempo (s) vs zip -6" senha infozip "-"
linha_tempo "(a) ZIP com senha: tempo (s) vs sem senha" senha interno "-"
linha_tamanho "(a) ZIP com senha: tamanho vs sem senha" "$(tamanho "$trabalho/saida/interno-senha.zip")" \
    "$(tamanho "$trabalho/saida/interno.zip")" "-"
linha_memoria "(a) ZIP com senha: memória máx. (MiB) vs zip" senha infozip "< 64"
linha_tamanho "(a) ZIP: tamanho (bytes) vs zip -6" "$(tamanho "$trabalho/saida/interno.zip")" \
    "$(tamanho "$trabalho/infozip.zip")" "<= 1.01"
linha_tamanho "(a) ZIP: tamanho (bytes) vs pigz" "$(tamanho "$trabalho/saida/interno.zip")" \
    "$(tamanho "$trabalho/pigz.tar.gz")" "-"
linha_memoria "(a) ZIP: memória máx. (MiB) vs zip -6" interno infozip "< 64"
linha_memoria "(a) ZIP: memória máx. (MiB) vs pigz" interno pigz "-"
linha_tempo "(a') 1 GiB: tempo (s) vs zip -6" unico-interno unico-infozip "<= 0.55"
linha_tempo "(a') 1 GiB: tempo (s) vs pigz -6 -p2" unico-interno unico-pigz "<= 1.15"
linha_tempo "(a') 1 GiB com senha: tempo (s) vs zip -6" unico-senha unico-infozip "-"
linha_tempo "(a') 1 GiB com senha: tempo (s) vs sem senha" unico-senha unico-interno "-"
linha_tamanho "(a') 1 GiB: tamanho (bytes) vs zip -6" "$(tamanho "$trabalho/saida/interno-unico.zip")" \
    "$(tamanho "$trabalho/unico-infozip.zip")" "<= 1.01"
linha_memoria "(a') 1 GiB: memória máx. (MiB) vs zip -6" unico-interno unico-infozip "< 64"
linha_tempo "(b) listagem: tempo (s) vs find" listar find "<= 1.30"
linha_tempo "(c) cópia: tempo (s) vs cp" copiar cp "<= 1.10"
