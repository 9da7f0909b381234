#include "FrmAbout.h"

FrmAbout* FrmAbout::instance()
{
    return nullptr;
}

FrmAbout* FrmAbout::open(FrmMain*)
{
    return nullptr;
}
