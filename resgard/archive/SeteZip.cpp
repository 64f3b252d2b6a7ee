#include "resgard/archive/SeteZip.h"

#include "common/EErro.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/ErroSistema.h"
#include "platform/Processo.h"
#include "resgard/archive/ExecutarCapturando.h"
#include "resgard/core/Resgard_U.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>

namespace {

// Writes a file afresh: an old file of that name (read-only, a link, planted by someone else) is removed
// first, so it can never run or be read in place of ours. A file with a password is its owner's only.
void CriarArquivoNovo(const std::string& caminho, const std::string& conteudo, bool somenteDono) {
    ::unlink(caminho.c_str());
    const int d =
        ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, somenteDono ? 0600 : 0644);
    if (d < 0)
        throw EErro("Não foi possível criar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(errno));
    plataforma::TDescritor dono(d);
    for (size_t feito = 0; feito < conteudo.size();) {
        const ssize_t n = ::write(d, conteudo.data() + feito, conteudo.size() - feito);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EErro("Erro ao gravar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(errno));
        feito += static_cast<size_t>(n);
    }
}

// The paths of an archive's sources, relative to the root that the script changes to.
std::string ListaDeFontes(const TBackupFile& grupo) {
    std::string lista;
    for (const auto& item : grupo.BackupItems) {
        std::string caminho = item->FileName;
        if (caminho.empty() || caminho[0] != '/')
            caminho =
                std::filesystem::absolute(caminho).string() + (caminho.empty() || caminho.back() != '/' ? "" : "/");
        lista += caminho.substr(1) + "\n";
    }
    return lista;
}

// 7-Zip here reads folders only with "/" (job files made on Windows use "\"), and takes a pattern that begins
// with "/" as a path from the root, where "\name\" means the folder of that name anywhere below the sources.
std::string ListaDeExclusoes(const TnfrmBackup& job) {
    std::string lista;
    for (const std::string& linha : job.MemoExclusao.Linhas()) {
        const std::string padrao = SubstituirTudo(linha, "\\", "/");
        lista += (!padrao.empty() && padrao[0] == '/' ? "*" : "") + padrao + "\n";
    }
    return lista;
}

// A here-document end marker that the password cannot contain.
std::string MarcadorSenha(const std::string& senha) {
    std::mt19937_64 gerador(std::random_device{}());
    std::string marcador;
    do
        marcador = "FIM_SENHA_" + std::to_string(gerador());
    while (senha.find(marcador) != std::string::npos);
    return marcador;
}

// The script: change to the root, call 7-Zip. The password reaches 7-Zip on its standard input, so no
// process listing shows it.
std::string TextoScript(const TnfrmBackup& job, const std::string& arquivo, bool comExclusoes) {
    // -ssc-: names compare without regard to case, as the masks of a job always did.
    std::string linha = CitarParaShell(job.FFile7Zip) + " a -ssc- ";
    if (comExclusoes)
        linha += " -xr@" + CitarParaShell(job.FDirDestino + "fe.txt");
    linha += " " + CitarParaShell(arquivo) + " -ir@" + CitarParaShell(job.FDirDestino + "fi.txt");
    std::string script = "cd / || exit 1\n";
    if (job.FPassword.empty())
        return script + "exec " + linha + "\n";
    const std::string marcador = MarcadorSenha(job.FPassword);
    return script + "exec " + linha + " -p <<'" + marcador + "'\n" + job.FPassword + "\n" + marcador + "\n";
}

void ExecutarScript(TnfrmBackup& job, const std::string& script, const std::string& arquivo) {
    const uint32_t codigo = ExecutarCapturando(
        "/bin/sh " + CitarArgumento(script), "",
        [&job](const std::string& linha, bool& abortar) { Linha7Zip(job, linha, abortar); },
        [&job](bool& abortar) {
            job.Interface().ProcessarMensagens();
            if (job.Em7Zip)
                abortar = job.Cancel7Zip;
        });
    if (codigo == 259)
        throw EAbortSilencioso();
    if (codigo != 0)
        AcrescentarTexto(job.FErro, "Erro " + std::to_string(static_cast<int32_t>(codigo)) + " executando: " + script +
                                        "\r\n" + job.FLogCmd);
    if (!ArquivoExiste(arquivo))
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo);
}

void CompactarArquivo7Zip(TnfrmBackup& job, const TBackupFile& grupo, const std::string& nome) {
    const std::string arquivo = job.FDirDestino + nome;
    const bool comExclusoes = !job.MemoExclusao.Linhas().empty();
    CriarArquivoNovo(job.FDirDestino + "fi.txt", ListaDeFontes(grupo), false);
    if (comExclusoes)
        CriarArquivoNovo(job.FDirDestino + "fe.txt", ListaDeExclusoes(job), false);
    const std::string script = job.FDirDestino + "7zcomand.sh";
    const bool comSenha = !job.FPassword.empty();
    CriarArquivoNovo(script, TextoScript(job, arquivo, comExclusoes), comSenha);
    struct TApagar {
        std::string Caminho;
        bool Ativo;
        ~TApagar() {
            if (Ativo)
                ::unlink(Caminho.c_str());
        }
    } apagar{script, comSenha};

    job.FLogCmd.clear();
    job.Em7Zip = true;
    job.Cancel7Zip = false;
    ExecutarScript(job, script, arquivo);
}

} // namespace

std::string CitarParaShell(const std::string& _ATexto) {
    return "'" + SubstituirTudo(_ATexto, "'", "'\\''") + "'";
}

std::string CitarArgumento(const std::string& _ATexto) {
    std::string citado = "\"";
    size_t barras = 0;
    for (char c : _ATexto) {
        if (c == '\\') {
            ++barras;
        } else if (c == '"') {
            citado.append(barras * 2 + 1, '\\');
            barras = 0;
        } else {
            citado.append(barras, '\\');
            barras = 0;
        }
        if (c != '\\')
            citado += c;
    }
    citado.append(barras * 2, '\\');
    return citado + "\"";
}

bool Localizar7Zip(TnfrmBackup& _AJob) {
    _AJob.FFile7Zip = plataforma::LocalizarPrograma("7zz");
    if (_AJob.FFile7Zip.empty())
        _AJob.FFile7Zip = plataforma::LocalizarPrograma("7z");
    return !_AJob.FFile7Zip.empty() && ArquivoExiste(_AJob.FFile7Zip);
}

void Compactar7Zip(TnfrmBackup& _AJob, const TListaBackupFile& _AGrupos) {
    struct TFim {
        TnfrmBackup& Job;
        ~TFim() { Job.Em7Zip = false; }
    } fim{_AJob};
    for (const auto& grupo : _AGrupos)
        for (const std::string& nome : grupo->FileBackup)
            CompactarArquivo7Zip(_AJob, *grupo, nome);
}

void Linha7Zip(TnfrmBackup& _AJob, const std::string& _ALinha, bool& _AAbortar) {
    AcrescentarTexto(_AJob.FLogCmd, _ALinha);
    _AJob.DefinirStatus(_ALinha);
    _AJob.Interface().ProcessarMensagens();
    if (_AJob.Em7Zip)
        _AAbortar = _AJob.Cancel7Zip;
}

std::string FiltrarErro7Zip(const std::string& _ATexto) {
    const std::string aparado = Aparar(_ATexto);
    if (aparado.empty())
        return {};
    std::vector<std::string> linhas;
    bool ultimaEmBranco = false;
    for (const std::string& linha : DividirLinhas(aparado)) {
        const std::string s = Aparar(linha);
        if (s.empty()) {
            if (!ultimaEmBranco)
                linhas.push_back(linha);
            ultimaEmBranco = true;
            continue;
        }
        const bool progresso = ComecaSemCaixa(s, "Compressing") ||
                               (s.size() <= 11 && ComecaSemCaixa("Compressing", s)) || IgualSemCaixa(s, "Scanning") ||
                               ComecaSemCaixa(s, "Creating archive");
        if (progresso)
            continue;
        linhas.push_back(linha);
        ultimaEmBranco = false;
    }
    if (linhas.size() > 10 && ComecaSemCaixa(linhas[0], "Erro 1 executando:") && ComecaSemCaixa(linhas[1], "7-Zip") &&
        IgualSemCaixa(linhas[3], "System Volume Information\\:  WARNING: Acesso negado.") &&
        IgualSemCaixa(linhas[5], "WARNINGS for files:") &&
        IgualSemCaixa(linhas[7], "System Volume Information\\ : Acesso negado.") &&
        IgualSemCaixa(linhas[10], "WARNING: Cannot find 1 file"))
        linhas.erase(linhas.begin(), linhas.begin() + 11);
    std::string texto;
    for (const std::string& linha : linhas)
        texto += linha + "\r\n";
    return Aparar(texto);
}
