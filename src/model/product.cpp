/*
 * Returns the version text that the build supplies as the POMERAND_VERSION string literal.
 */
#include "product.h"

QString productVersion()
{
    return QStringLiteral(POMERAND_VERSION);
}
