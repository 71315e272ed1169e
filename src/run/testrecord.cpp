#include "testrecord.h"

QDateTime withFixedOffset(const QDateTime &moment)
{
    // An invalid moment is returned unchanged, having no offset to fix.
    if (!moment.isValid())
        return moment;
    return moment.toOffsetFromUtc(moment.offsetFromUtc());
}
