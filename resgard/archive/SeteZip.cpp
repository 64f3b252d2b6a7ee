#include "resgard/archive/SeteZip.h"

#include "common/EErro.h"
#include "common/ExecutarCapturando.h"
#include "common/Texto.h"
#include "common/U_Funcoes.h"
#include "common/nUtilMini.h"
#include "platform/Arquivo.h"
#include "platform/CaminhosUtf8.h"
#include "platform/ErroSistema.h"
#include "platform/LugaresProgramas.h"
#include "platform/OperacoesArquivo.h"
#include "platform/Processo.h"
#include "platform/Roteiro.h"
#include "resgard/archive/FontesArquivo.h"
#include "resgard/archive/VariantesCaixa.h"
#include "resgard/core/ArquivoParcial.h"
#include "resgard/core/Resgard_U.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

// Writes a file afresh: an old file of that name (read-only, a link, planted by someone else) is removed
// first, so it can never run or be read in place of ours.
void CriarArquivoNovo(const std::string& caminho, const std::string& conteudo) {
    plataforma::ApagarArquivo(caminho);
    plataforma::TOpcoesArquivo opcoes;
    opcoes.Acesso = plataforma::TAcesso::Escrita;
    opcoes.Criacao = plataforma::TCriacao::Nova;
    opcoes.Permissoes = 0644;
    plataforma::TArquivo arquivo;
    if (const int erro = arquivo.Abrir(caminho, opcoes))
        throw EErro("Não foi possível criar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
    if (const int erro = arquivo.Gravar(conteudo.data(), conteudo.size()))
        throw EErro("Erro ao gravar o arquivo \"" + caminho + "\". " + plataforma::TextoErro(erro));
}

// The lists of an archive's sources (absolute and normalised already), relative to the root the script changes
// to. 7-Zip takes a recursive list entry as a name to look for in every folder below its parent: that is what a
// file or a mask source means (the file and every file of that name below its folder, as the internal writer
// does), but a folder source "/x/dados/" would also pack every other "dados" folder below "/x/". So folders go
// into a list of exact paths (fp.txt, taken with all they hold), files and masks into the recursive one (fi.txt).
// Here every path has the one root "/"; on Windows each drive is a root of its own, with lists and a script of
// its own named after its letter ("Cfi.txt", "C7zcomand.cmd"), each adding to the same archive.
struct TListasFontes {
    std::string Raiz;
    std::string Prefixo;
    std::string Recursiva;
    std::string Exata;
};

std::string PrefixoDaRaiz(const std::string& raiz, size_t indice) {
    if (raiz.size() == 3 && raiz[1] == ':')
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(raiz[0]))));
    return raiz == "/" ? std::string() : "R" + std::to_string(indice);
}

std::vector<TListasFontes> ListasDeFontes(const TBackupFile& grupo) {
    std::vector<TListasFontes> raizes;
    for (const auto& item : grupo.BackupItems) {
        const std::string raiz = plataforma::RaizDoCaminho(item->FileName);
        auto listas = std::find_if(raizes.begin(), raizes.end(),
                                   [&raiz](const TListasFontes& l) { return IgualSemCaixa(l.Raiz, raiz); });
        if (listas == raizes.end()) {
            raizes.push_back({raiz, PrefixoDaRaiz(raiz, raizes.size()), {}, {}});
            listas = raizes.end() - 1;
        }
        const char fim = item->FileName.empty() ? '\0' : item->FileName.back();
        const bool pasta = fim == '/' || fim == '\\';
        (pasta ? listas->Exata : listas->Recursiva).append(item->FileName.substr(raiz.size())).append("\n");
    }
    return raizes;
}

// 7-Zip here reads folders only with "/" (job files made on Windows use "\"), and takes a pattern that begins
// with "/" as a path from the root, where "\name\" means the folder of that name anywhere below the sources.
// Each pattern comes with its spellings in letter case found below the sources (VariantesCaixa.h).
std::string ListaDeExclusoes(const TnfrmBackup& job, const TBackupFile& grupo) {
    const TNomesNoDisco nomes(grupo);
    std::string lista;
    for (const std::string& linha : job.MemoExclusao.Linhas()) {
        const std::string barras = SubstituirTudo(linha, "\\", "/");
        const std::string padrao = (!barras.empty() && barras[0] == '/' ? std::string("*") : std::string()) + barras;
        for (const std::string& variante : VariantesDeCaixa(padrao, nomes))
            lista.append(variante).append("\n");
    }
    return lista;
}

// The script: change to the root, call 7-Zip. -ssc: names compare with regard to case, so a source matches
// exactly the folder or file it names. -bsp1 -bso1 -bse2: its percentage, its messages and its errors on the
// output that the run reads, as they come (without -bsp1, 7-Zip writing into a pipe shows no progress). An archive of
// the same name from an earlier run, which the new one is to replace, is never packed into it. With a password, "-p"
// makes 7-Zip read it from its standard input, which the program fills through a pipe: no file and no process listing
// ever holds it. -scsUTF-8 -sccUTF-8: the lists, the password it reads and the names it prints are UTF-8 (7-Zip for
// Windows takes the ANSI and the console's code page otherwise, and a password with an accent would differ).
plataforma::TRoteiro TextoScript(const TnfrmBackup& job, const std::string& destino, const TArquivoParcial& arquivo,
                                 const TListasFontes& listas, bool comExclusoes) {
    std::vector<std::string> argumentos = {"a", "-ssc", "-bsp1", "-bso1", "-bse2", "-scsUTF-8", "-sccUTF-8"};
    if (comExclusoes)
        argumentos.push_back("-xr@" + destino + "fe.txt");
    const std::string final = arquivo.Final();
    if (IgualSemCaixa(final.substr(0, listas.Raiz.size()), listas.Raiz))
        argumentos.push_back("-x!" + final.substr(listas.Raiz.size()));
    argumentos.push_back(arquivo.Caminho());
    if (!listas.Exata.empty())
        argumentos.push_back("-i@" + destino + listas.Prefixo + "fp.txt");
    if (!listas.Recursiva.empty())
        argumentos.push_back("-ir@" + destino + listas.Prefixo + "fi.txt");
    if (!job.FPassword.empty())
        argumentos.push_back("-p");
    return plataforma::TextoRoteiro(listas.Raiz, job.FFile7Zip, argumentos);
}

// 7-Zip's own codes: 0 done, 1 done with warnings (a file it could not read); anything else, a signal, our
// cancel or a start that failed leaves no archive worth keeping.
bool ArquivoCompleto(uint32_t codigo) {
    return codigo == 0 || codigo == 1;
}

// Runs one script; its exit code.
uint32_t ExecutarScript(TnfrmBackup& job, const std::string& script, const std::vector<std::string>& ambiente) {
    const auto preparar = [&ambiente](std::vector<std::string>&, std::vector<std::string>& variaveis) {
        variaveis.insert(variaveis.end(), ambiente.begin(), ambiente.end());
    };
    const uint32_t codigo = ExecutarCapturando(
        plataforma::LinhaRoteiro(script), "",
        [&job](const std::string& linha, bool& abortar) { Linha7Zip(job, linha, abortar); },
        [&job](bool& abortar) {
            job.Interface().ProcessarMensagens();
            if (job.Em7Zip)
                abortar = job.Cancel7Zip;
        },
        preparar, job.FPassword.empty() ? std::string() : job.FPassword + "\n",
        [&job](const std::string& texto, bool& abortar) { Progresso7Zip(job, texto, abortar); });
    if (codigo == 259)
        throw EAbortSilencioso();
    if (codigo != 0)
        AcrescentarTexto(job.FErro, "Erro " + std::to_string(static_cast<int32_t>(codigo)) + " executando: " + script +
                                        "\r\n" + job.FLogCmd);
    return codigo;
}

// Runs the scripts of an archive's roots in turn, each adding to the archive; true when the archive is
// complete and took its final name.
bool ExecutarScripts(TnfrmBackup& job, const std::vector<std::pair<std::string, plataforma::TRoteiro>>& scripts,
                     TArquivoParcial& arquivo) {
    uint32_t codigo = 0;
    for (const auto& [script, roteiro] : scripts) {
        codigo = ExecutarScript(job, script, roteiro.Ambiente);
        if (!ArquivoCompleto(codigo))
            break;
    }
    if (!ArquivoExiste(arquivo.Caminho())) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final());
        return false;
    }
    // A 7-Zip ended by a signal or cancelled left a partial archive, which is no archive either.
    if (!ArquivoCompleto(codigo)) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final());
        return false;
    }
    if (!arquivo.Concluir()) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + arquivo.Final() + " " +
                                        plataforma::TextoErro(plataforma::UltimoErro()));
        return false;
    }
    job.DefinirProgressoPosicao(100);
    return true;
}

// One archive; false when it was not made (its error entries are booked).
bool CompactarArquivo7Zip(TnfrmBackup& job, const TBackupFile& grupo, const std::string& destino,
                          const std::string& nome) {
    if (const std::string invalido = NomeArquivoInvalido(nome); !invalido.empty()) {
        AcrescentarTexto(job.FErro, "Arquivo não foi criado: " + destino + nome + " " + invalido);
        return false;
    }
    // 7-Zip passes over a source that is not there without a word.
    for (const auto& item : grupo.BackupItems)
        if (const std::string falta = FonteInexistente(*item); !falta.empty())
            AcrescentarTexto(job.FErro, falta);
    TArquivoParcial arquivo(destino + nome);
    const bool comExclusoes = !job.MemoExclusao.Linhas().empty();
    if (comExclusoes)
        CriarArquivoNovo(destino + "fe.txt", ListaDeExclusoes(job, grupo));
    std::vector<std::pair<std::string, plataforma::TRoteiro>> scripts;
    for (const TListasFontes& listas : ListasDeFontes(grupo)) {
        if (!listas.Exata.empty())
            CriarArquivoNovo(destino + listas.Prefixo + "fp.txt", listas.Exata);
        if (!listas.Recursiva.empty())
            CriarArquivoNovo(destino + listas.Prefixo + "fi.txt", listas.Recursiva);
        const std::string script = destino + listas.Prefixo + "7zcomand" + plataforma::ExtensaoRoteiro();
        scripts.emplace_back(script, TextoScript(job, destino, arquivo, listas, comExclusoes));
        CriarArquivoNovo(script, scripts.back().second.Texto);
    }

    job.FLogCmd.clear();
    job.Em7Zip = true;
    job.Cancel7Zip = false;
    job.DefinirProgressoMaximo(100);
    job.DefinirProgressoPosicao(0);
    return ExecutarScripts(job, scripts, arquivo);
}

// The first destination as an absolute folder: the script changes to the root before 7-Zip reads any path,
// so a relative (or, without a destination line, empty) destination is taken from our working folder first.
std::string DestinoAbsoluto(const std::string& destino) {
    const std::filesystem::path pasta = plataforma::CaminhoDeUtf8(destino.empty() ? "." : destino);
    return ComSeparadorFinal(plataforma::Utf8DeCaminho(std::filesystem::absolute(pasta).lexically_normal()));
}

} // namespace

std::string CitarParaShell(const std::string& _ATexto) {
    return std::string("'").append(SubstituirTudo(_ATexto, "'", "'\\''")).append("'");
}

bool Localizar7Zip(TnfrmBackup& _AJob) {
    _AJob.FFile7Zip.clear();
    for (const std::string& lugar : plataforma::LugaresSeteZip()) {
        _AJob.FFile7Zip = lugar;
        if (ArquivoExiste(lugar))
            return true;
    }
    return false;
}

void Compactar7Zip(TnfrmBackup& _AJob, TListaBackupFile& _AGrupos) {
    struct TFim {
        TnfrmBackup& Job;
        ~TFim() { Job.Em7Zip = false; }
    } fim{_AJob};
    const std::string destino = DestinoAbsoluto(_AJob.FDirDestino);
    for (const auto& grupo : _AGrupos) {
        std::vector<std::string> feitos;
        for (const std::string& nome : grupo->FileBackup)
            if (CompactarArquivo7Zip(_AJob, *grupo, destino, nome))
                feitos.push_back(nome);
        grupo->FileBackup = std::move(feitos);
    }
}

void Linha7Zip(TnfrmBackup& _AJob, const std::string& _ALinha, bool& _AAbortar) {
    // The password reaches 7-Zip on its standard input; its prompt for it is no news for the user.
    if (!ComecaSemCaixa(Aparar(_ALinha), "Enter password")) {
        AcrescentarTexto(_AJob.FLogCmd, _ALinha);
        _AJob.DefinirStatus(_ALinha);
    }
    _AJob.Interface().ProcessarMensagens();
    if (_AJob.Em7Zip)
        _AAbortar = _AJob.Cancel7Zip;
}

void Progresso7Zip(TnfrmBackup& _AJob, const std::string& _ATexto, bool& _AAbortar) {
    const std::string texto = Aparar(_ATexto);
    // "42% 12 + dados/a.txt": the percentage comes first; the scan ("3M Scan /dados/") has none.
    size_t digitos = 0;
    while (digitos < texto.size() && digitos < 3 && texto[digitos] >= '0' && texto[digitos] <= '9')
        ++digitos;
    if (digitos > 0 && digitos < texto.size() && texto[digitos] == '%')
        _AJob.DefinirProgressoPosicao(std::stoi(texto.substr(0, digitos)));
    _AJob.DefinirStatusProgresso(texto);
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
