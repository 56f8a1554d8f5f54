/*
 * Estimates how uncertain the fitted parameters are from the model's Jacobian at theta and the
 * residual variance. The result starts as all NaN, and every early return hands that back.
 */
#include "fit/parameter_covariance.h"

#include <cstddef>
#include <limits>

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include "fit/portable_math.h"

namespace luminex {

std::array<double, 25> parameterCovariance(const LogisticModel& model, const SolverParameters& theta,
                                           double sumOfSquares) {
    using Matrix = Eigen::MatrixXd;
    using Vector = Eigen::VectorXd;
    std::array<double, 25> covariance;
    covariance.fill(std::numeric_limits<double>::quiet_NaN());
    const Eigen::Index n = model.residualCount();
    const Eigen::Index p = model.parameterCount();
    // This also keeps the divisor n - p of the variance positive.
    if (n <= p)
        return covariance;
    Matrix j(n, p);
    model.jacobian(theta, j);
    // From log c and log f to c and f: d/dc = d/dlogc / c.
    j.col(2) /= portableExp(theta[2]);
    if (p == 5)
        j.col(4) /= portableExp(theta[4]);
    Vector norms(p);
    for (Eigen::Index k = 0; k < p; ++k)
        norms[k] = j.col(k).norm();
    if (!j.allFinite() || !(norms.array() > 0.0).all())
        return covariance;
    // Unit columns keep the condition test independent of the parameters' units; the division by
    // both norms at the end undoes the scaling.
    const Matrix unit = j * norms.cwiseInverse().asDiagonal();
    const Eigen::LDLT<Matrix> normal(unit.transpose() * unit);
    if (normal.info() != Eigen::Success || !(normal.rcond() > 1e-14))
        return covariance;
    const Matrix inverse = normal.solve(Matrix::Identity(p, p));
    const double variance = sumOfSquares / static_cast<double>(n - p);
    // Zeros replace the NaN first because with p = 4 the loops never reach the fifth row and
    // column. The stride stays 5.
    covariance.fill(0.0);
    for (Eigen::Index row = 0; row < p; ++row) {
        for (Eigen::Index column = 0; column < p; ++column) {
            covariance[static_cast<std::size_t>(row * 5 + column)] =
                variance * inverse(row, column) / (norms[row] * norms[column]);
        }
    }
    return covariance;
}

}  // namespace luminex
