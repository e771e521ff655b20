/*
 * Checks SharedVector's copy-on-write: copies share one buffer until a mutating member runs on one
 * of them, which then gets its own. The other copy keeps its elements, and equality compares
 * elements rather than buffers.
 */
#include "core/SharedVector.h"

#include <QString>

#include <gtest/gtest.h>

namespace shared_vector_test {

using velmorant::SharedVector;

TEST(SharedVector, CopiesShareOneBufferUntilOneOfThemChanges)
{
    const SharedVector<QString> original { QStringLiteral("a"), QStringLiteral("b") };
    SharedVector<QString> copy = original;
    EXPECT_EQ(copy.vector().data(), original.vector().data());
    EXPECT_EQ(copy, original);

    // The copy still shares the buffer here, so push_back gives it its own before appending.
    copy.push_back(QStringLiteral("c"));
    copy.front() = QStringLiteral("z");
    EXPECT_NE(copy.vector().data(), original.vector().data());
    EXPECT_EQ(original.vector(), (std::vector<QString> { QStringLiteral("a"), QStringLiteral("b") }));
    EXPECT_EQ(copy.vector(), (std::vector<QString> { QStringLiteral("z"), QStringLiteral("b"), QStringLiteral("c") }));

    // A buffer no other copy holds is changed where it is.
    const QString *before = copy.vector().data();
    copy[1] = QStringLiteral("y");
    EXPECT_EQ(copy.vector().data(), before);

    SharedVector<QString> emptied = original;
    // Clearing a copy that shares the buffer leaves the original's two elements in place.
    emptied.clear();
    EXPECT_TRUE(emptied.empty());
    EXPECT_EQ(original.size(), 2u);
}

TEST(SharedVector, SeparateBuffersCompareByTheirElements)
{
    const SharedVector<int> a { 1, 2 };
    const SharedVector<int> b(std::vector<int> { 1, 2 });
    // Built separately, these vectors hold distinct buffers yet still compare equal.
    EXPECT_NE(a.vector().data(), b.vector().data());
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == SharedVector<int>({ 1, 3 }));
    // A default-constructed vector equals one built from an empty std::vector.
    EXPECT_EQ(SharedVector<int>(), SharedVector<int>(std::vector<int>()));
}

} // namespace shared_vector_test
