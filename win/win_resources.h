// The resource numbers of kalvo.rc, which are also the picture numbers of the templates.
#pragma once

#define IDI_KALVO 128
#define IDI_STACK 130
#define IDB_BANNER 132
