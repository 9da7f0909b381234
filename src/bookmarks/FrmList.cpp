#include "FrmList.h"

FrmList* FrmList::instance()
{
    return nullptr;
}

FrmList* FrmList::open(FrmMain*)
{
    return nullptr;
}

void FrmList::closeInstance()
{
}
