/*
 * Sends and receives one named parameter of a remote call. Serializing writes the name (held as
 * UTF-8) and then the value the subclass writes. Deserializing reads a name, requires it to equal
 * this parameter's, and then lets the subclass read the value. Read failures other than
 * CRemoteException are rethrown as CRemoteException naming the parameter.
 */
#include "peru/remote/CRemoteVar.h"

#include "peru/CRemoteException.h"
#include "peru/stringConv.h"

namespace peru {

namespace {

// Turns a lower-level failure into a remote error whose message names the parameter, e.g. "Error
// reading count:" followed by the cause's message.
CRemoteException readError(const String& name, const CException& cause) {
    return CRemoteException(String("Error reading ") + name + ":" + cause.getMessage(), String(""));
}

} // namespace

// Kept in the wire's encoding: written and compared without conversion.
CRemoteVar::CRemoteVar(const String& name) : m_name(toUTF8String(name)) {}

void CRemoteVar::serialize(IDataOutStream* out) {
    out->writeString(m_name);
    writeValue(out);
}

// Returns true only when both the name and the value are read; every failure leaves by an
// exception.
bool CRemoteVar::deserialize(IDataInStream* in) {
    String name;
    try {
        name = in->readString();
    } catch (const CRemoteException&) {
        throw;
    } catch (const CException& error) {
        throw readError(m_name, error);
    }
    // The received name must equal this parameter's UTF-8 name byte for byte, so parameters must
    // be read in the order they were written.
    if (!(name == m_name)) throw CRemoteException(String("Parameter not expected"), String(""));
    try {
        readValue(in);
    } catch (const CRemoteException&) {
        throw;
    } catch (const CException& error) {
        throw readError(m_name, error);
    }
    return true;
}

} // namespace peru
