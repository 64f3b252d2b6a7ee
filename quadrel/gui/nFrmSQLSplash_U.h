/*
 * Declares the splash subclass whose overrides supply the SQL executor's name and items.
 */
#pragma once

// The SQL executor's splash window.

#include "quadrel/gui/TnFrmSplashMardeno.h"

class TnFrmSQLSplash : public TnFrmSplashMardeno {
    Q_OBJECT
public:
    explicit TnFrmSQLSplash(QWidget* _APai = nullptr);

    QStringList GetListaSplashItens() const override;
    QString GetAppName() const override;
};
