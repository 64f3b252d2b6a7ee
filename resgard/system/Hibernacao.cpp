/*
 * Offers hibernation at the end of a run: a checked hibernate box brings the window forward, and a
 * Yes to its countdown hibernates.
 */
#include "resgard/system/Hibernacao.h"

#include "resgard/core/Resgard_U.h"

bool HibernacaoPermitida = false;

void LerCapacidadeEnergia(plataforma::TEnergia& _AEnergia) {
    HibernacaoPermitida = _AEnergia.HibernacaoPermitida();
}

void HibernarComputador(plataforma::TEnergia& _AEnergia) {
    // The system is asked again on each call, so a changed permission counts.
    LerCapacidadeEnergia(_AEnergia);
    if (HibernacaoPermitida)
        _AEnergia.Hibernar();
}

void OferecerHibernacao(TnfrmBackup& _AJob) {
    if (!_AJob.CheckBoxHibernar.Marcado())
        return;
    _AJob.Interface().TrazerParaFrente();
    if (_AJob.Interface().ContagemHibernar())
        HibernarComputador(*_AJob.FEnergia);
}
