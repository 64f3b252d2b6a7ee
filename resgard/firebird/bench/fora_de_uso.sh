#!/usr/bin/env bash
# How long the product cannot reach its database while a scheduled run rebuilds it ("resgard-cli job.rsg /auto
# /restore"), for the rebuild of this checkout against the one of an earlier revision (ANTES, default the
# revision before the rebuild went through the service manager), on a database of about 200 MB (1,000,000 rows,
# two indexes) of a private server on 127.0.0.1. A client tries a new connection as an ordinary user every
# 10 ms during each run; out of use is the time from its first refused connection to its last. The runs
# alternate; each figure is the median of RODADAS (default 3). Release builds of both, with the compiler cache.
# Usage: resgard/firebird/bench/fora_de_uso.sh   (BUILD=folder of this checkout's Release build)
set -euo pipefail

# shellcheck source=../../../scripts/bench-firebird.sh
source "$(dirname "$0")/../../../scripts/bench-firebird.sh"
antes_revisao=${ANTES:-887b146}
compilar_drivers resgard-cli bench_fora_de_uso
sonda=$build/resgard/firebird/bench/bench_fora_de_uso
depois=$build/resgard/console/resgard-cli

antes_fontes=$build-antes-$antes_revisao
echo "compilando a revisão $antes_revisao em $antes_fontes ..." >&2
if [ ! -d "$antes_fontes/fontes" ]; then
    mkdir -p "$antes_fontes/fontes"
    git -C "$fontes" archive "$antes_revisao" | tar -x -C "$antes_fontes/fontes"
fi
lancador=()
command -v ccache >/dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$antes_fontes/fontes" -B "$antes_fontes/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRESGARD_TESTES=OFF \
    -DRESGARD_JANELAS=OFF "${lancador[@]}" >/dev/null
ninja -C "$antes_fontes/build" resgard-cli >/dev/null
antes=$antes_fontes/build/resgard/console/resgard-cli

iniciar_firebird resgard-bench-uso
base=$trabalho/dados/grande.fdb
conexao=127.0.0.1/$porta:$base
echo "criando a base de teste ..." >&2
isql-fb -q -user SYSDBA -password "$senha" <<SQL
create database '$conexao' page_size 8192 default character set UTF8;
create table DADOS (ID integer not null primary key, TEXTO varchar(150), VALOR integer);
create table DVLAVISO (TIPODVLAVISO char(1) not null, NUMERODVLAVISO integer not null, DATAHORA timestamp,
  ASSUNTO varchar(200), TEXTOAVISO varchar(4000), CODIGOUSUARIO integer, NUMEROATENDIMENTO integer,
  primary key (TIPODVLAVISO, NUMERODVLAVISO));
create table DVLAVISODESTIN (TIPODVLAVISO char(1) not null, NUMERODVLAVISO integer not null,
  CODIGOUSUARIO integer not null, DATALEITURA timestamp, primary key (TIPODVLAVISO, NUMERODVLAVISO, CODIGOUSUARIO));
create table GRUPOUSUARIO (CODIGOGRUPOUSUARIO integer not null primary key, DESCRGRUPOUSUARIO varchar(60));
create table USUARIOGRUPOUSU (CODIGOUSUARIO integer not null, CODIGOGRUPOUSUARIO integer not null);
commit;
set term ^;
execute block as declare i integer = 0; begin
  while (i < 1000000) do begin
    insert into DADOS values (:i, lpad('', 120, uuid_to_char(gen_uuid())), mod(:i * 7919, 100000));
    i = i + 1;
  end
end^
set term ;^
commit;
create index DADOS_VALOR on DADOS (VALOR);
commit;
create user LEITOR password 'leitor';
grant select on DADOS to LEITOR;
commit;
SQL
echo "base: $(du -h "$base" | cut -f1)" >&2

# The job leaves the password empty: the run then uses the configured default one, which SYSDBA gets here.
isql-fb -q -user SYSDBA -password "$senha" "$conexao" <<<"alter user SYSDBA password 'velocrane'; commit;"
mkdir -p "$trabalho/fontes"
echo "um arquivo" >"$trabalho/fontes/a.txt"
job=$trabalho/job.rsg
printf '[nfrmBackup]\r\nMemoBackup=%s/fontes/\r\nEditDestino=%s/destino/\r\nEditMascara=%s\r\nCheckBoxUsar7Zip=0\r\n\r\n[fb_0]\r\nEditServidor=127.0.0.1\r\nEditPorta=%s\r\nEditBase=%s\r\nEditUser=SYSDBA\r\nEditSenha=\r\n' \
    "$trabalho" "$trabalho" "'copia'" "$porta" "$base" >"$job"

# medir PROGRAMA: "out-of-use run-time status" of one scheduled rebuild.
medir() {
    rm -rf "$trabalho/destino" "$trabalho/programa.txt"
    # The program writes its own lines too; the probe's figures come last.
    "$sonda" "$conexao" LEITOR leitor -- "$1" "$job" /auto /restore 2>>"$trabalho/programa.txt" | tail -n 1
}

fora_antes=(); total_antes=(); fora_depois=(); total_depois=()
for ((i = 0; i < rodadas; ++i)); do
    read -r f t c < <(medir "$antes")
    [ "$c" = 0 ] || { echo "aviso: a revisão $antes_revisao saiu com $c:" >&2; cat "$trabalho/programa.txt" >&2; }
    fora_antes+=("$f"); total_antes+=("$t")
    read -r f t c < <(medir "$depois")
    [ "$c" = 0 ] || { echo "aviso: esta revisão saiu com $c:" >&2; cat "$trabalho/programa.txt" >&2; }
    fora_depois+=("$f"); total_depois+=("$t")
    echo "rodada $((i + 1)): fora de uso $antes_revisao ${fora_antes[-1]} s (execução ${total_antes[-1]} s), agora ${fora_depois[-1]} s (execução ${total_depois[-1]} s)" >&2
done
fa=$(printf '%s\n' "${fora_antes[@]}" | mediana); ta=$(printf '%s\n' "${total_antes[@]}" | mediana)
fd=$(printf '%s\n' "${fora_depois[@]}" | mediana); td=$(printf '%s\n' "${total_depois[@]}" | mediana)
printf 'base de %s: fora de uso %s s (execução %s s) antes, %s s (execução %s s) agora; razão %.2f (alvo ~0,2)\n' \
    "$(du -h "$base" | cut -f1)" "$fa" "$ta" "$fd" "$td" "$(echo "$fd / $fa" | bc -l)"
