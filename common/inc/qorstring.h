#pragma once
// The wide string of every interface of the module: the standard wide string with
// formatting, resource loading, splitting, trimming and ASCII character tests.
#include <windows.h>

#include <stdarg.h>

#include <string>
#include <vector>

#include "qorexport.h"

class QOR_EXPORT CQorString : public std::wstring {
 public:
  CQorString();
  CQorString(const wchar_t* pszText);
  CQorString(wchar_t* const pszText);
  CQorString(const CQorString& wsOther);
  CQorString(const int& nValue);
  ~CQorString();

  CQorString& operator=(const int& nValue);
  CQorString& operator=(const CQorString& wsOther);
  CQorString& operator=(const std::wstring& wsOther);
  CQorString& operator=(const wchar_t* pszText);
  operator const wchar_t*() const;

  void ClearString();
  // A heap copy that the caller deletes.
  CQorString* Copy();
  int IsEmpty() const;
  ULONGLONG Length() const;

  bool operator==(const CQorString& wsOther) const;
  bool operator==(const wchar_t* pszOther) const;
  bool operator<(const CQorString& wsOther) const;
  CQorString operator+(const CQorString& wsOther);
  // Equal after ASCII lower-casing of both sides.
  bool CompareI(CQorString wsOther);
  // Ascending ordinal order: the sort predicate of CompareVectors.
  static bool IsStrGreater(CQorString wsFirst, CQorString wsSecond);
  // Equal as sets of texts: both copies are sorted case-sensitively, then compared
  // pairwise with or without regard to ASCII case.
  static bool CompareVectors(std::vector<CQorString> vFirst, std::vector<CQorString> vSecond, bool bCaseSensitive);

  // Formats into 1024 characters; returns the count written, or -1 when the text did
  // not fit (the string then holds its first 1023 characters) or the format is bad.
  int FormatString(const wchar_t* pszFormat, ...);
  int FormatString(const wchar_t* pszFormat, va_list vaArgs);
  // Fills the "%s" slots in order; arguments left over are appended, each on a new line.
  void FormatWarningMessage(std::vector<CQorString> vArguments);
  // Replaces the text with string resource uID of hModule, of any length; returns its length.
  int LoadStringW(HINSTANCE hModule, DWORD uID);
  // From the product's shared language library in the module's language, loaded for
  // this call only: the text's length, or -1 (the text unchanged) without the library.
  int LoadCommonLangString(unsigned int uID);
  // The text of a warning code, whose top byte is no part of the string id.
  int LoadWarningMessage(unsigned int uWarningCode);
  // The same, then FormatWarningMessage with the arguments, whether it loaded or not.
  int LoadWarningMessage(unsigned int uWarningCode, std::vector<CQorString> vArguments);

  void Left(unsigned int uCount);
  void Right(unsigned int uCount);
  void Trim();
  void TrimLeft();
  void TrimRight();
  void MakeLower();
  void MakeUpper();
  // The delimiter is widened with its sign, as a char argument is.
  bool Split(char cDelimiter, std::vector<CQorString>& vParts);

  static bool IsAlphaChar(wchar_t ch);
  static bool IsNumericChar(wchar_t ch);
  static bool IsHexadecimal(wchar_t ch);
  static bool IsSymbolicChar(wchar_t ch);
  bool IsNumeric();
  bool IsStringHexadecimal();
  // Bits of the classes allowed: 1 letters, 2 digits, 4 symbols.
  bool IsStringType(DWORD dwAllowed);
  bool IsWithinAsciiRange(unsigned int uLow, unsigned int uHigh);

  static int QorMultiByteToWideChar(UINT uCodePage, DWORD dwFlags, const char* pszSource, int nSourceLength,
                                    wchar_t* pszDestination, int nDestinationSize);
  static int QorMultiByteToWideChar_alloc(UINT uCodePage, DWORD dwFlags, const char* pszSource,
                                          wchar_t*& pszDestination);
  static void QorMultiByteToWideChar_dealloc(wchar_t*& pszBuffer);
  static int QorWideCharToMultiByte(UINT uCodePage, DWORD dwFlags, const wchar_t* pszSource, int nSourceLength,
                                    char* pszDestination, int nDestinationSize, const char* pszDefaultChar,
                                    int* pbUsedDefaultChar);
  static int QorWideCharToMultiByte_alloc(UINT uCodePage, DWORD dwFlags, const wchar_t* pszSource,
                                          char*& pszDestination, const char* pszDefaultChar, int* pbUsedDefaultChar);
  static void QorWideCharToMultiByte_dealloc(char*& pszBuffer);

 private:
  enum LangRes { LangResModule = 1 };
  int LoadStringW(HINSTANCE hModule, DWORD uID, LangRes eLangRes);
  void AssignNumber(int nValue);
};

// 65001 (UTF-8) when bUtf8 is nonzero, else the system's active code page.
QOR_EXPORT_C UINT GetCodePage(UINT bUtf8);
