#pragma once
// The MFC subset of the program, written over our Win32 subset: include this
// and use the global MFC names. Never "using namespace peru" alongside it
// (CString, CObject and others exist in both).

#include <mfc/CBitmap.h>
#include <mfc/CBrush.h>
#include <mfc/CButton.h>
#include <mfc/CCmdTarget.h>
#include <mfc/CCmdUI.h>
#include <mfc/CClientDC.h>
#include <mfc/CComboBox.h>
#include <mfc/CDC.h>
#include <mfc/CDataExchange.h>
#include <mfc/CDialog.h>
#include <mfc/CException.h>
#include <mfc/CFile.h>
#include <mfc/CFont.h>
#include <mfc/CGdiObject.h>
#include <mfc/CMenu.h>
#include <mfc/CObject.h>
#include <mfc/CPaintDC.h>
#include <mfc/CPen.h>
#include <mfc/CPoint.h>
#include <mfc/CRect.h>
#include <mfc/CRgn.h>
#include <mfc/CSize.h>
#include <mfc/CStatic.h>
#include <mfc/CString.h>
#include <mfc/CWinApp.h>
#include <mfc/CWinThread.h>
#include <mfc/CWnd.h>
#include <mfc/afxmsg.h>
#include <win32/dialog.h>
#include <win32/messageBox.h>
#include <win32/resources.h>
