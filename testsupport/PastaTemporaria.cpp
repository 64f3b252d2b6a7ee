#include "testsupport/PastaTemporaria.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

TPastaTemporaria::TPastaTemporaria() {
    std::string modelo = "/tmp/resgard-teste-XXXXXX";
    if (::mkdtemp(modelo.data()) == nullptr)
        throw std::runtime_error("mkdtemp falhou");
    FCaminho = modelo + "/";
}

TPastaTemporaria::~TPastaTemporaria() {
    std::error_code erro;
    std::filesystem::remove_all(FCaminho, erro);
}

std::string LerArquivoTeste(const std::string& _ACaminho) {
    std::ifstream arquivo(_ACaminho, std::ios::binary);
    if (!arquivo)
        throw std::runtime_error("não foi possível ler " + _ACaminho);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

void GravarArquivoTeste(const std::string& _ACaminho, const std::string& _ABytes) {
    std::filesystem::create_directories(std::filesystem::path(_ACaminho).parent_path());
    std::ofstream arquivo(_ACaminho, std::ios::binary | std::ios::trunc);
    arquivo << _ABytes;
    if (!arquivo)
        throw std::runtime_error("não foi possível gravar " + _ACaminho);
}

std::string ExecutarTeste(const std::string& _AComando, int* _ACodigo) {
    std::string saida;
    FILE* processo = ::popen(_AComando.c_str(), "r");
    if (processo == nullptr)
        throw std::runtime_error("popen falhou: " + _AComando);
    char bloco[4096];
    size_t n;
    while ((n = std::fread(bloco, 1, sizeof bloco, processo)) > 0)
        saida.append(bloco, n);
    const int estado = ::pclose(processo);
    if (_ACodigo != nullptr)
        *_ACodigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return saida;
}

bool ArquivoExisteTeste(const std::string& _ACaminho) {
    return std::filesystem::exists(_ACaminho);
}

std::string BytesAleatoriosTeste(size_t _ATamanho, uint64_t _ASemente) {
    std::mt19937_64 gerador(_ASemente);
    std::string bytes(_ATamanho, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gerador() & 0xFF);
    return bytes;
}
