#!/bin/sh
# Syncthing's setup on this platform: installs Syncthing for all users of the machine and starts it as a
# service, without asking anything. Pontelar carries this script inside itself and runs it as
#     syncthingsetup.sh /allusers /silent /log="<file>"
# It needs root. Running it again is harmless: what is in place is left as it is (a configuration that exists
# is never touched, a running service is not started twice).
#
# The environment may name other places (tests do); otherwise the fixed ones apply:
#     PONTELAR_CONFIG_SYNCTHING     the configuration file, "config.xml" in the service's home
#                                   (/var/lib/syncthing/config.xml)
#     PONTELAR_SERVICO_SYNCTHING    the service's name (syncthing)
#     PONTELAR_GUI_SYNCTHING        the address of the web interface and REST API (127.0.0.1:8384)
#     PONTELAR_PASTA_COMPARTILHADA  the root of the shared folders, made for the service's user (/Tavo)
#     PONTELAR_ESCUTA_SYNCTHING     when set, the only address on which Syncthing listens for other devices,
#                                   with discovery, relays and NAT off (a machine that syncs on loopback only)
#     PONTELAR_INICIO_SYNCTHING     "systemd" or "fundo" (a background process); by default systemd when it
#                                   runs as the init system
set -u
umask 022
# A root installer takes its programs from the system's folders only.
PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export PATH

config=${PONTELAR_CONFIG_SYNCTHING:-/var/lib/syncthing/config.xml}
servico=${PONTELAR_SERVICO_SYNCTHING:-syncthing}
gui=${PONTELAR_GUI_SYNCTHING:-127.0.0.1:8384}
compartilhada=${PONTELAR_PASTA_COMPARTILHADA:-/Tavo}
escuta=${PONTELAR_ESCUTA_SYNCTHING:-}
inicio=${PONTELAR_INICIO_SYNCTHING:-}
usuario=syncthing
casa_usuario=/var/lib/syncthing

log=
for opcao in "$@"; do
    case $opcao in
    /log=*) log=${opcao#/log=} ;;
    esac
done
if [ -n "$log" ]; then
    if : >"$log" 2>/dev/null; then
        exec >>"$log" 2>&1
    else
        exec >/dev/null 2>&1
    fi
fi

nota() {
    printf '%s %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$*"
}

falhar() {
    nota "ERRO: $*"
    exit 1
}

# A value that goes into a service file, a sed expression or a file name holds none of their special characters.
conferir() {
    case $2 in
    '' | *[!$3]*) falhar "$1 inválido: \"$2\"" ;;
    esac
}

nota "Instalação do Syncthing para todos os usuários ($*)"
[ "$(id -u)" = 0 ] || falhar "é preciso executar a instalação como root"
conferir "Arquivo de configuração" "$config" 'A-Za-z0-9._/+-'
case $config in
/*/config.xml) ;;
*) falhar "o arquivo de configuração precisa ser um caminho absoluto terminado em /config.xml: \"$config\"" ;;
esac
conferir "Nome do serviço" "$servico" 'A-Za-z0-9._@-'
conferir "Endereço da interface" "$gui" '][A-Za-z0-9.:-'
conferir "Pasta compartilhada" "$compartilhada" 'A-Za-z0-9._/+-'
[ -z "$escuta" ] || conferir "Endereço de escuta" "$escuta" '][A-Za-z0-9.:-'
if [ -z "$inicio" ]; then
    if [ -d /run/systemd/system ]; then inicio=systemd; else inicio=fundo; fi
fi
case $inicio in
systemd | fundo) ;;
*) falhar "PONTELAR_INICIO_SYNCTHING inválido: \"$inicio\" (systemd ou fundo)" ;;
esac
pasta=${config%/config.xml}

instalar_pacote() {
    nota "Instalando o pacote $1"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1" ||
        { DEBIAN_FRONTEND=noninteractive apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1"; } ||
        falhar "não foi possível instalar o pacote $1"
}

syncthing=$(command -v syncthing)
if [ -z "$syncthing" ]; then
    instalar_pacote syncthing
    syncthing=$(command -v syncthing) || falhar "o pacote syncthing não trouxe o programa syncthing"
fi
nota "Syncthing: $syncthing ($("$syncthing" --version))"

if ! id -u "$usuario" >/dev/null 2>&1; then
    nota "Criando o usuário de sistema $usuario"
    useradd --system --user-group --home-dir "$casa_usuario" --no-create-home --shell /usr/sbin/nologin \
        --comment Syncthing "$usuario" || falhar "não foi possível criar o usuário $usuario"
fi

mkdir -p "$pasta" && chown "$usuario:" "$pasta" && chmod 0700 "$pasta" ||
    falhar "não foi possível preparar a pasta $pasta"

novo=
trap '[ -z "$novo" ] || rm -rf "$novo"' EXIT
trap 'exit 1' HUP INT TERM

# The configuration is made in a folder of its own and moved in last, so that it is either complete or absent.
if [ ! -f "$config" ]; then
    nota "Gerando a configuração em $pasta"
    novo=$(mktemp -d "$pasta/.syncthingsetup.XXXXXX") || falhar "não foi possível criar uma pasta temporária"
    "$syncthing" generate --home="$novo" --no-default-folder --skip-port-probing ||
        falhar "syncthing generate falhou"
    set -- -e 's#<gui enabled="true" tls="false"#<gui enabled="true" tls="true"#' \
        -e "s#<address>127.0.0.1:8384</address>#<address>$gui</address>#" \
        -e 's#<startBrowser>true<#<startBrowser>false<#' \
        -e 's#<urAccepted>0<#<urAccepted>-1<#' \
        -e 's#<autoUpgradeIntervalH>12<#<autoUpgradeIntervalH>0<#' \
        -e 's#<crashReportingEnabled>true<#<crashReportingEnabled>false<#'
    if [ -n "$escuta" ]; then
        set -- "$@" -e "s#<listenAddress>default<#<listenAddress>tcp://$escuta<#" \
            -e 's#<globalAnnounceEnabled>true<#<globalAnnounceEnabled>false<#' \
            -e 's#<localAnnounceEnabled>true<#<localAnnounceEnabled>false<#' \
            -e 's#<relaysEnabled>true<#<relaysEnabled>false<#' \
            -e 's#<natEnabled>true<#<natEnabled>false<#'
    fi
    sed -i "$@" "$novo/config.xml" || falhar "não foi possível ajustar a configuração"
    for esperado in '<gui enabled="true" tls="true"' "<address>$gui</address>" '<startBrowser>false<' \
        '<urAccepted>-1<' '<autoUpgradeIntervalH>0<' '<crashReportingEnabled>false<'; do
        grep -qF "$esperado" "$novo/config.xml" || falhar "a configuração gerada não tem o formato esperado ($esperado)"
    done
    if [ ! -f "$pasta/https-cert.pem" ]; then
        # The certificate that Syncthing makes names the machine; clients on this machine reach 127.0.0.1.
        command -v openssl >/dev/null || instalar_pacote openssl
        openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
            -subj "/CN=localhost" -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" \
            -keyout "$novo/https-key.pem" -out "$novo/https-cert.pem" 2>&1 ||
            falhar "não foi possível criar o certificado da interface"
        chmod 0600 "$novo/https-key.pem"
    fi
    chown -R "$usuario:" "$novo" || falhar "não foi possível entregar a configuração ao usuário $usuario"
    for arquivo in cert.pem key.pem https-cert.pem https-key.pem; do
        [ ! -f "$novo/$arquivo" ] || mv -f "$novo/$arquivo" "$pasta/$arquivo" || falhar "não foi possível mover $arquivo"
    done
    mv -f "$novo/config.xml" "$config" || falhar "não foi possível mover config.xml"
    rm -rf "$novo"
    novo=
else
    nota "Configuração existente mantida: $config"
fi

if [ ! -d "$compartilhada" ]; then
    nota "Criando a pasta compartilhada $compartilhada"
    mkdir -p "$compartilhada" && chown "$usuario:" "$compartilhada" ||
        falhar "não foi possível criar a pasta $compartilhada"
fi

case $inicio in
systemd)
    unidade=/etc/systemd/system/$servico.service
    conteudo="[Unit]
Description=Syncthing para todos os usuários (Pontelar)
After=network.target

[Service]
User=$usuario
ExecStart=$syncthing serve --home=$pasta --no-browser --no-restart --logflags=0
Restart=on-failure
RestartSec=5
SuccessExitStatus=3 4
RestartForceExitStatus=3 4

[Install]
WantedBy=multi-user.target"
    if [ ! -f "$unidade" ] || [ "$(cat "$unidade")" != "$conteudo" ]; then
        nota "Gravando o serviço $unidade"
        printf '%s\n' "$conteudo" >"$unidade.tmp" && mv -f "$unidade.tmp" "$unidade" ||
            falhar "não foi possível gravar $unidade"
        systemctl daemon-reload || falhar "systemctl daemon-reload falhou"
    fi
    systemctl enable --now "$servico.service" || falhar "não foi possível iniciar o serviço $servico"
    ;;
fundo)
    # Without systemd the service runs in the background under its user; the pid file keeps a second run
    # from starting another one.
    nota "Iniciando $servico em segundo plano"
    env -i PATH="$PATH" HOME="$pasta" USER="$usuario" LOGNAME="$usuario" \
        start-stop-daemon --start --oknodo --background --make-pidfile --pidfile "/run/$servico.pid" \
        --chuid "$usuario" --exec "$syncthing" --output "$pasta/syncthing.log" -- \
        serve --home="$pasta" --no-browser --logflags=3 ||
        falhar "não foi possível iniciar o Syncthing"
    ;;
esac

nota "Instalação concluída; interface em https://$gui"
exit 0
