/*
 * Implements the tests' temporary folders and small file helpers. A folder is made under the
 * system temporary directory with a random name and limited to its owner. Its path is kept as
 * UTF-8 ending in the separator, so operator/ only has to append a name. The destructor removes
 * the whole tree and ignores errors. The read, write and existence helpers convert UTF-8 paths to
 * the platform's path type before touching the file.
 */
#include "testsupport/PastaTemporaria.h"

#include "platform/Caminhos.h"
#include "platform/CaminhosUtf8.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TPastaTemporaria::TPastaTemporaria() {
    // The system's temporary folder (/tmp here), a name nobody else takes: create_directory says whether it
    // made the folder or found one.
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device aleatorio;
    // A name that is already taken makes create_directory return false, and a new name is tried;
    // after 100 misses the constructor throws.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        char nome[32];
        std::snprintf(nome, sizeof nome, "resgard-teste-%08x", static_cast<unsigned>(aleatorio()));
        const std::filesystem::path pasta = base / nome;
        if (std::filesystem::create_directory(pasta)) {
            // Only ours, as mkdtemp makes it: tests rely on another user (the database server's) not reading in.
            std::filesystem::permissions(pasta, std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::replace);
            FCaminho = plataforma::Utf8DeCaminho(pasta) + static_cast<char>(plataforma::cSeparador);
            return;
        }
    }
    throw std::runtime_error("não foi possível criar uma pasta temporária");
}

TPastaTemporaria::~TPastaTemporaria() {
    std::error_code erro;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(FCaminho, erro);
}

std::string LerArquivoTeste(const std::string& _ACaminho) {
    std::ifstream arquivo(plataforma::CaminhoDeUtf8(_ACaminho), std::ios::binary);
    if (!arquivo)
        throw std::runtime_error("não foi possível ler " + _ACaminho);
    std::ostringstream conteudo;
    conteudo << arquivo.rdbuf();
    return conteudo.str();
}

void GravarArquivoTeste(const std::string& _ACaminho, const std::string& _ABytes) {
    std::filesystem::create_directories(plataforma::CaminhoDeUtf8(_ACaminho).parent_path());
    std::ofstream arquivo(plataforma::CaminhoDeUtf8(_ACaminho), std::ios::binary | std::ios::trunc);
    arquivo << _ABytes;
    // The stream state is checked after writing, so a failure to open and a failure to write both
    // throw.
    if (!arquivo)
        throw std::runtime_error("não foi possível gravar " + _ACaminho);
}

bool ArquivoExisteTeste(const std::string& _ACaminho) {
    return std::filesystem::exists(plataforma::CaminhoDeUtf8(_ACaminho));
}

std::string BytesAleatoriosTeste(size_t _ATamanho, uint64_t _ASemente) {
    std::mt19937_64 gerador(_ASemente);
    std::string bytes(_ATamanho, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gerador() & 0xFF);
    return bytes;
}
