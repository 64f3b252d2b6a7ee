#pragma once

// Clients of the product that come and go while a run works on their database: each session connects, inserts
// one row, commits and disconnects, as the product's users do. Every row whose commit succeeded is recorded, so
// a test can tell that none of them was lost.

#include "common/firebird/ClienteFirebird.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TSessoesEscritoras {
public:
    TSessoesEscritoras(std::string _AConexao, std::string _AUsuario, std::string _ASenha, int _APrimeiroId)
        : FConexao(std::move(_AConexao)), FUsuario(std::move(_AUsuario)), FSenha(std::move(_ASenha)),
          FProximo(_APrimeiroId), FLinha([this] { Trabalhar(); }) {}
    ~TSessoesEscritoras() { Parar(); }

    void Parar() {
        FParar = true;
        if (FLinha.joinable())
            FLinha.join();
    }
    // Waits until _AQuantas commits succeeded (at most 30 s).
    bool EsperarConfirmacoes(size_t _AQuantas) {
        for (int i = 0; i < 3000; ++i) {
            {
                std::lock_guard<std::mutex> trava(FTrava);
                if (FConfirmadas.size() >= _AQuantas)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::vector<int> Confirmadas() {
        std::lock_guard<std::mutex> trava(FTrava);
        return FConfirmadas;
    }
    int Recusadas() const { return FRecusadas; }

private:
    void Trabalhar() {
        while (!FParar) {
            const int id = FProximo++;
            try {
                TClienteFirebird cliente;
                TFb<Firebird::IAttachment> conexao(ConectarFb(cliente, FConexao, FUsuario, FSenha));
                TFb<Firebird::ITransaction> transacao(conexao->startTransaction(cliente.St(), 0, nullptr));
                const std::string sql = "insert into DADOS values (" + std::to_string(id) + ", 'sessão')";
                conexao->execute(cliente.St(), transacao.Get(), 0, sql.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
                ConfirmarFb(cliente, transacao);
                {
                    std::lock_guard<std::mutex> trava(FTrava);
                    FConfirmadas.push_back(id);
                }
                conexao->detach(cliente.St());
                conexao.Soltar();
            } catch (const Firebird::FbException&) {
                ++FRecusadas; // out of use, or the commit itself failed: nothing was promised
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string FConexao, FUsuario, FSenha;
    std::atomic<int> FProximo;
    std::atomic<bool> FParar{false};
    std::atomic<int> FRecusadas{0};
    std::mutex FTrava;
    std::vector<int> FConfirmadas;
    std::thread FLinha;
};
