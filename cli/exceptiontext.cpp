/*
 * Rethrows the stored exception to sort it by type; bad_alloc comes before its base,
 * std::exception, which would catch it too.
 */
#include "exceptiontext.h"

#include <new>

QString ExceptionText::of(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("not enough memory");
    } catch (const std::exception& thrown) {
        return QString::fromLocal8Bit(thrown.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}
