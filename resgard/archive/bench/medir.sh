#!/usr/bin/env bash
# Times the internal ZIP writer, the folder walk and the file copy side by side with the standard tools:
#   (a) bench_compactar_zip (ListarArquivos + TEscritorZip) against `zip -r -6 -q` on a ~1 GiB tree of
#       text, random and already compressed files: wall time, archive size, peak memory;
#   (b) bench_listar_arquivos against `find DIR -type f -printf '%s\n'` on 200,000 small files;
#   (c) bench_copiar_arquivo (CopiarArquivo) against `cp` copying the archive into another folder.
# Each figure is the median of RODADAS runs (default 3) taken in alternating order, with warm caches.
# Usage: resgard/archive/bench/medir.sh   (BUILD=folder to use another Release build folder)
set -euo pipefail

fontes=$(cd "$(dirname "$0")/../../.." && pwd)
build=${BUILD:-$fontes/build-bench}
rodadas=${RODADAS:-3}

for ferramenta in zip unzip find cp /usr/bin/time /usr/bin/python3 cmake ninja; do
    command -v "$ferramenta" >/dev/null || { echo "falta a ferramenta $ferramenta" >&2; exit 1; }
done

cmake -S "$fontes" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF -DRESGARD_JANELAS=OFF \
    >/dev/null
ninja -C "$build" bench_compactar_zip bench_listar_arquivos bench_copiar_arquivo >/dev/null
drivers=$build/resgard/archive/bench

trabalho=$(mktemp -d /tmp/resgard-bench-XXXXXX)
trap 'rm -rf "$trabalho"' EXIT
arvore=$trabalho/arvore
pequenos=$trabalho/pequenos
mkdir -p "$trabalho/copia"

echo "gerando as árvores em $trabalho ..." >&2
/usr/bin/python3 - "$arvore" "$pequenos" <<'PY'
import gzip, math, os, random, sys

arvore, pequenos = sys.argv[1], sys.argv[2]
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

for i in range(200000):
    gravar('%s/%03d/%02d/f%06d.dat' % (pequenos, i // 2000, (i // 100) % 20, i), b'x' * rnd.randint(0, 300))
PY

# Warm caches, so every run reads the same way.
cat $(find "$arvore" -type f) >/dev/null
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

zip_interno() {
    rm -f "$trabalho/interno.zip"
    medir interno "$drivers/bench_compactar_zip" "$trabalho/interno.zip" "$arvore"
}
zip_infozip() {
    rm -f "$trabalho/infozip.zip"
    (cd / && medir infozip zip -r -6 -q "$trabalho/infozip.zip" "${arvore#/}")
}
listar_interno() { medir listar bash -c '"$1" "$2" >/dev/null' _ "$drivers/bench_listar_arquivos" "$pequenos"; }
listar_find() { medir find bash -c 'find "$1" -type f -printf "%s\n" >/dev/null' _ "$pequenos"; }
copiar_interno() {
    rm -f "$trabalho/copia/interno.zip"
    sync
    medir copiar "$drivers/bench_copiar_arquivo" "$trabalho/interno.zip" "$trabalho/copia/interno.zip"
}
copiar_cp() {
    rm -f "$trabalho/copia/cp.zip"
    sync
    medir cp cp "$trabalho/interno.zip" "$trabalho/copia/cp.zip"
}

echo "medindo ($rodadas rodadas) ..." >&2
for ((i = 0; i < rodadas; i++)); do
    if ((i % 2 == 0)); then
        zip_interno; zip_infozip; listar_interno; listar_find
    else
        zip_infozip; zip_interno; listar_find; listar_interno
    fi
done
unzip -tq "$trabalho/interno.zip" >/dev/null || { echo "o arquivo ZIP interno não passou no unzip -t" >&2; exit 1; }
for ((i = 0; i < rodadas; i++)); do
    if ((i % 2 == 0)); then copiar_interno; copiar_cp; else copiar_cp; copiar_interno; fi
done
cmp -s "$trabalho/interno.zip" "$trabalho/copia/interno.zip" || { echo "a cópia difere do original" >&2; exit 1; }

m() { mediana <"$trabalho/$1"; }
razao() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", a / b }'; }
mib() { awk -v a="$1" 'BEGIN { printf "%.1f", a / 1024 }'; }
arvore_mib=$(du -sm --apparent-size "$arvore" | cut -f1)
tam_interno=$(stat -c %s "$trabalho/interno.zip")
tam_infozip=$(stat -c %s "$trabalho/infozip.zip")
echo
echo "árvore (a): ${arvore_mib} MiB, $(find "$arvore" -type f | wc -l) arquivos; árvore (b): 200000 arquivos"
printf '%-32s %14s %14s %8s %8s\n' medida interno referência razão alvo
printf '%-32s %14.2f %14.2f %8.3f %8s\n' "(a) ZIP: tempo (s) vs zip" "$(m interno.tempo)" "$(m infozip.tempo)" \
    "$(razao "$(m interno.tempo)" "$(m infozip.tempo)")" "<= 1.00"
printf '%-32s %14d %14d %8.4f %8s\n' "(a) ZIP: tamanho (bytes)" "$tam_interno" "$tam_infozip" \
    "$(razao "$tam_interno" "$tam_infozip")" "<= 1.01"
printf '%-32s %14.1f %14.1f %8s %8s\n' "(a) ZIP: memória máx. (MiB)" "$(mib "$(m interno.memoria)")" \
    "$(mib "$(m infozip.memoria)")" "-" "< 64"
printf '%-32s %14.3f %14.3f %8.3f %8s\n' "(b) listagem: tempo (s) vs find" "$(m listar.tempo)" "$(m find.tempo)" \
    "$(razao "$(m listar.tempo)" "$(m find.tempo)")" "<= 1.30"
printf '%-32s %14.3f %14.3f %8.3f %8s\n' "(c) cópia: tempo (s) vs cp" "$(m copiar.tempo)" "$(m cp.tempo)" \
    "$(razao "$(m copiar.tempo)" "$(m cp.tempo)")" "<= 1.10"
